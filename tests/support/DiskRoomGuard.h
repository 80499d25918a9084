#pragma once
// A disk with only `bytes` of room while the guard lives: a write to a disk
// file of this program that asks for more writes what fits and then fails with
// ERROR_DISK_FULL, as on a full disk; other writes (pipes, consoles) go on.
// It takes the place of the system's WriteFile in this program's import
// table, so the product's own code meets the full disk on its usual road.
// Header-only, so that any suite may use it. One guard at a time.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstring>

class DiskRoomGuard {
public:
    explicit DiskRoomGuard(size_t bytes)
    {
        Room() = bytes;
        m_slot = WriteFileSlot();
        if (!m_slot) {
            ADD_FAILURE() << "WriteFile is not imported by this program: no full disk to stand in";
            return;
        }
        RealWriteFile() = reinterpret_cast<WriteFileFn>(*m_slot);
        Redirect(m_slot, reinterpret_cast<void*>(&WriteOnFullDisk));
    }
    ~DiskRoomGuard()
    {
        if (m_slot)
            Redirect(m_slot, reinterpret_cast<void*>(RealWriteFile()));
    }
    DiskRoomGuard(const DiskRoomGuard&) = delete;
    DiskRoomGuard& operator=(const DiskRoomGuard&) = delete;

private:
    using WriteFileFn = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

    static std::atomic<size_t>& Room()
    {
        static std::atomic<size_t> room{0};
        return room;
    }
    static WriteFileFn& RealWriteFile()
    {
        static WriteFileFn real = nullptr;
        return real;
    }

    static BOOL WINAPI WriteOnFullDisk(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                                       LPOVERLAPPED overlapped)
    {
        const size_t room = Room().load();
        if (size <= room || GetFileType(file) != FILE_TYPE_DISK)
            return RealWriteFile()(file, data, size, written, overlapped);
        DWORD done = 0;
        if (room > 0 && !RealWriteFile()(file, data, static_cast<DWORD>(room), &done, overlapped))
            return FALSE;
        if (written)
            *written = done;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }

    // Where the program's calls of kernel32's WriteFile find it.
    static void** WriteFileSlot()
    {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             imports.VirtualAddress && module->Name; ++module) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "kernel32.dll") != 0)
                continue;
            auto* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
            auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
            for (; name->u1.AddressOfData; ++name, ++slot) {
                if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal))
                    continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "WriteFile") == 0)
                    return reinterpret_cast<void**>(&slot->u1.Function);
            }
        }
        return nullptr;
    }

    static void Redirect(void** slot, void* to)
    {
        DWORD was = 0;
        VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &was);
        *slot = to;
        VirtualProtect(slot, sizeof(void*), was, &was);
        FlushInstructionCache(GetCurrentProcess(), slot, sizeof(void*));
    }

    void** m_slot = nullptr;
};
