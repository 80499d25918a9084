// The update query against a real HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "shell/UpdateQuery.h"
#include "support/TempFolder.h"

#include <chrono>

namespace {

// A program folder with the updater's version file.
class UpdateFolder {
public:
    void WriteVersionFile(const std::string& text)
    {
        m_folder.Write("AutoUpdate/res/version/VersionInfo.json", text);
    }
    // The base address gets "api/" appended, so the query goes to /api/, then the product, then
    // the version. The values are pasted into the JSON without escaping, so they must hold no
    // quotes or backslashes.
    void WriteVersionFor(const std::string& baseUrl, const std::string& product = "MouseA",
                         const std::string& version = "1.0.3")
    {
        WriteVersionFile(R"({"product_name": ")" + product + R"(", "version": ")" + version +
                         R"(", "update_url": ")" + baseUrl + R"(api/"})");
    }
    std::wstring Path() const { return m_folder.Folder(); }

private:
    TempFolder m_folder;
};

// Short limits keep the silent-server test quick: it expects the query to end no sooner than 1400
// ms, just under the second value.
const UpdateQueryLimits kShortLimits{1000, 1500};

} // namespace

// An update is reported only when the HTTP status is 200, the code in the body is 200 and total is
// a number above 0. A total of "2" as a string, a missing field or a body that is no JSON all
// count as no update.
TEST(UpdateQuery, AnswersOfTheServiceDecide)
{
    struct Case {
        int status;
        std::string body;
        bool update;
    };
    const Case cases[] = {
        {200, R"({"code": 200, "data": {"total": 1}})", true},
        {200, R"({"code": 200, "data": {"total": 3, "list": []}})", true},
        {200, R"({"code": 200, "data": {"total": 0}})", false},
        {200, R"({"code": 404, "data": {"total": 2}})", false},
        {200, R"({"code": 200, "data": {}})", false},
        {200, R"({"code": 200, "data": {"total": "2"}})", false},
        {200, R"({"code": 200})", false},
        {200, "not json", false},
        {200, "", false},
        {500, R"({"code": 200, "data": {"total": 1}})", false},
        {302, R"({"code": 200, "data": {"total": 1}})", false},  // redirects are not followed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        // Each case gets its own server, so its request count starts at zero. With 302 a Location
        // is sent as well, and the single request counted below proves that it was not followed.
        LoopbackHttpServer server(c.status, c.body, c.status == 302 ? "Location: /elsewhere\r\n" : "");
        UpdateFolder folder;
        folder.WriteVersionFor(server.BaseUrl());
        EXPECT_EQ(CheckForUpdate(folder.Path(), kShortLimits), c.update);
        ASSERT_EQ(server.RequestLines().size(), 1u);
        EXPECT_EQ(server.RequestLines()[0], "GET /api/MouseA/1.0.3 HTTP/1.1");
    }
}

TEST(UpdateQuery, NamesAreEncodedAsOnePathSegmentEach)
{
    LoopbackHttpServer server(200, R"({"code": 200, "data": {"total": 1}})");
    UpdateFolder folder;
    // A slash inside a name becomes %2F, so "A/../x" stays one segment and can't climb the path.
    // The two bytes CE B2 are one UTF-8 letter and are encoded byte by byte as %CE%B2.
    folder.WriteVersionFor(server.BaseUrl(), "Mouse A/../x?y#z", "1.0 \xCE\xB2");
    EXPECT_TRUE(CheckForUpdate(folder.Path(), kShortLimits));
    ASSERT_EQ(server.RequestLines().size(), 1u);
    EXPECT_EQ(server.RequestLines()[0], "GET /api/Mouse%20A%2F..%2Fx%3Fy%23z/1.0%20%CE%B2 HTTP/1.1");
}

TEST(UpdateQuery, AServerThatNeverAnswersEndsWithinTheTimeOut)
{
    LoopbackHttpServer server(0, "");
    UpdateFolder folder;
    folder.WriteVersionFor(server.BaseUrl());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CheckForUpdate(folder.Path(), kShortLimits));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The request did arrive, so the false result comes from the missing answer and not from a
    // failed connection.
    EXPECT_EQ(server.RequestLines().size(), 1u);
    // The lower bound shows that the query really waited; the upper one leaves room for a slow
    // machine.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1400));
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
}

TEST(UpdateQuery, WithoutAUsableVersionFileNothingIsAsked)
{
    LoopbackHttpServer server(200, R"({"code": 200, "data": {"total": 1}})");
    const std::string url = server.BaseUrl();
    // The rows fail at different points: reading, parsing, the kind of the root value, a missing
    // field, a field of the wrong type, and an address that is not HTTP.
    const std::string files[] = {
        "",  // no file at all
        "{not json",
        R"(["product_name", "version", "update_url"])",
        R"({"product_name": "MouseA", "version": "1.0"})",
        R"({"product_name": "MouseA", "version": 1, "update_url": ")" + url + R"("})",
        R"({"product_name": "MouseA", "version": "1.0", "update_url": "file:///C:/windows/"})",
        R"({"product_name": "MouseA", "version": "1.0", "update_url": "ftp://127.0.0.1/"})",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        UpdateFolder folder;
        if (!file.empty())
            folder.WriteVersionFile(file);
        EXPECT_FALSE(CheckForUpdate(folder.Path(), kShortLimits));
    }
    // The row with a number as its version carries this server's address, so a query sent in spite
    // of it would show up here.
    EXPECT_TRUE(server.RequestLines().empty());
}
