// libcurl and GDI+ work under Wine.
#include <gtest/gtest.h>
#include <curl/curl.h>
#include <winsock2.h>
#include <windows.h>
#include <gdiplus.h>

#include <chrono>

namespace {

// A loopback port that nobody listens on.
unsigned short ClosedLoopbackPort()
{
    WSADATA wsa;
    // Winsock has to be started before socket can be called.
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 from the initialiser, so the system picks a free one and getsockname
    // tells which.
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    // The socket never listened, and closing it releases the port, so a connection is refused
    // unless another process takes the port meanwhile.
    closesocket(s);
    return ntohs(addr.sin_port);
}

// libcurl's write callback. The data has no terminating zero, so the length is passed on, and
// returning anything but the byte count would abort the transfer.
size_t Collect(char* data, size_t size, size_t n, void* user)
{
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

} // namespace

TEST(Curl, RequestToClosedLoopbackPortFailsCleanly)
{
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    std::string body;
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/version.json";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The whole request may take 3 seconds, connecting included, which stays well below the 10
    // seconds checked afterwards.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 3000L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const auto start = std::chrono::steady_clock::now();
    CURLcode rc = curl_easy_perform(curl);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT) << curl_easy_strerror(rc);
    EXPECT_LT(elapsed, std::chrono::seconds(10));
    long code = -1;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // libcurl gives 0 when no response came; starting from -1 shows that the value was really
    // written.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(body.empty());
    curl_easy_cleanup(curl);
    curl_global_cleanup();
}

TEST(Gdiplus, PngSavedAndLoadedAgain)
{
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    {
        Gdiplus::Bitmap bmp(8, 6, PixelFormat32bppARGB);
        // Full alpha keeps the colour exact, three different channel values reveal swapped
        // channels, and unequal coordinates reveal swapped axes.
        bmp.SetPixel(3, 2, Gdiplus::Color(255, 10, 200, 30));
        CLSID png = {};
        UINT num = 0, size = 0;
        // The size is in bytes and covers more than num structures, because the strings they point
        // to lie in the same buffer. That buffer must outlive codecs.
        Gdiplus::GetImageEncodersSize(&num, &size);
        ASSERT_GT(size, 0u);
        std::string buf(size, '\0');
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
        Gdiplus::GetImageEncoders(num, size, codecs);
        bool found = false;
        for (UINT i = 0; i < num; ++i)
            if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
                png = codecs[i].Clsid;
                found = true;
            }
        ASSERT_TRUE(found);
        ASSERT_EQ(bmp.Save(L"foundation_test.png", &png, nullptr), Gdiplus::Ok);
    }
    {
        Gdiplus::Bitmap loaded(L"foundation_test.png");
        ASSERT_EQ(loaded.GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(loaded.GetWidth(), 8u);
        EXPECT_EQ(loaded.GetHeight(), 6u);
        Gdiplus::Color c;
        loaded.GetPixel(3, 2, &c);
        EXPECT_EQ(c.GetR(), 10);
        EXPECT_EQ(c.GetG(), 200);
        EXPECT_EQ(c.GetB(), 30);
    }
    // GDI+ keeps the file locked while a Bitmap loaded from it lives, so deletion has to follow
    // the block.
    DeleteFileW(L"foundation_test.png");
    // Bitmaps must be destroyed before shutdown, which the two inner blocks ensure.
    Gdiplus::GdiplusShutdown(token);
}
