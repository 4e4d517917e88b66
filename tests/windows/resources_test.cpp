// The resources of zuvo_lab.exe as Windows reads them.

#include "tests/windows/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace zuvo {
namespace {

// Loads the program once per test as a resource-only module, so none of its code runs, and the
// tests look resources up through that handle. The path is kept as well because the version
// functions take a file name, not a module.
class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override {
        path = test::buildFolder() + L"\\zuvo_lab.exe";
        program = LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when an assertion in SetUp failed, so the handle can
        // still be null here.
        if (program)
            FreeLibrary(program);
    }

    // A resource carries no terminating null, so the text's length comes from SizeofResource. An
    // absent resource gives an empty string, in which a search for any non-empty part fails.
    std::string resourceText(LPCWSTR type, LPCWSTR name) const {
        HRSRC found = FindResourceW(program, name, type);
        if (!found)
            return {};
        const void* data = LockResource(LoadResource(program, found));
        return std::string(static_cast<const char*>(data), SizeofResource(program, found));
    }

    // String values sit under a language and code page pair written as eight hex digits, so
    // strings stored under another pair come back empty. The value found points into the local
    // block and is copied into the result before the block goes away.
    std::wstring versionValue(const wchar_t* name) const {
        DWORD ignored = 0;
        std::string block(GetFileVersionInfoSizeW(path.c_str(), &ignored), '\0');
        if (block.empty() || !GetFileVersionInfoW(path.c_str(), 0, block.size(), block.data()))
            return {};
        void* value = nullptr;
        UINT length = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
            return {};
        return static_cast<const wchar_t*>(value);
    }

    std::wstring path;
    HMODULE program = nullptr;
};

TEST_F(ProgramResources, ManifestAsksForTheInvokersRightsPerMonitorDpiAndWindows10) {
    // Id 1 is where Windows looks for the manifest of an executable, so the same text under
    // another id would have no effect at process start.
    const std::string manifest = resourceText(RT_MANIFEST, MAKEINTRESOURCEW(1));
    for (const char* part : {R"(level="asInvoker")", R"(uiAccess="false")", ">PerMonitorV2<",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST_F(ProgramResources, IconGroup101HoldsTheBrandMark) {
    HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    HICON icon = static_cast<HICON>(
        LoadImageW(program, MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, 32);
    // GetIconInfo hands out its own copies of both bitmaps, which the caller must delete apart
    // from the icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST_F(ProgramResources, VersionInformationNamesTheProgram) {
    const std::pair<const wchar_t*, const wchar_t*> entries[] = {
        {L"FileVersion", L"0.1.0+1"},      {L"ProductVersion", L"0.1.0+1"},
        {L"FileDescription", L"zuvo_lab"}, {L"InternalName", L"zuvo_lab"},
        {L"ProductName", L"zuvo_lab"},     {L"OriginalFilename", L"zuvo_lab.exe"},
    };
    for (const auto& [name, expected] : entries)
        EXPECT_EQ(versionValue(name), expected) << std::string(name, name + wcslen(name));

    DWORD ignored = 0;
    std::string block(GetFileVersionInfoSizeW(path.c_str(), &ignored), '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, block.size(), block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first. The upper pair is major 0 and minor 1, the lower pair 0
    // and 1, which together read 0.1.0.1.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 0));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(1, 0));
}

TEST_F(ProgramResources, IsAWindowsGuiProgram) {
    // The fixture's handle is tagged as a data file and is not a plain base address. This second
    // load maps the file as an image without running its entry point, so the headers can be read
    // from the handle itself.
    const auto* base = reinterpret_cast<const unsigned char*>(reinterpret_cast<ULONG_PTR>(
        LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)));
    ASSERT_NE(base, nullptr);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    FreeLibrary(reinterpret_cast<HMODULE>(const_cast<unsigned char*>(base)));
}

} // namespace
} // namespace zuvo
