// What a Windows host and Windows itself read of the module besides its entry
// points: the export and import tables and the version and manifest resources.

#include "ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
    /** The module's headers and tables as the loader has mapped them. */
    struct Image
    {
        // A module handle on Windows is the address where the image is mapped, so header offsets
        // and relative virtual addresses can be added to it directly, with no translation through
        // the section table.
        const uint8_t* base = static_cast<const uint8_t*> (loadedModule().nativeHandle());

        const IMAGE_NT_HEADERS64& headers() const
        {
            // The DOS header sits at the very start of the image, and its e_lfanew field holds the
            // offset of the NT headers. These are read in their 64-bit layout; a 32-bit image
            // keeps its data directories at other offsets.
            const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
            return *reinterpret_cast<const IMAGE_NT_HEADERS64*> (base + dos.e_lfanew);
        }

        const IMAGE_DATA_DIRECTORY& directory (int entry) const
        {
            return headers().OptionalHeader.DataDirectory[entry];
        }

        template <typename Type>
        const Type* at (DWORD rva) const  { return reinterpret_cast<const Type*> (base + rva); }
    };

    // Strings are copied out of the image. A default-constructed table stands for a module that
    // exports nothing.
    struct ExportTable
    {
        std::string moduleName;
        std::set<std::string> names;
        DWORD numFunctions = 0;
    };

    ExportTable readExportTable()
    {
        const Image image;
        ExportTable table;
        const auto& directory = image.directory (IMAGE_DIRECTORY_ENTRY_EXPORT);

        // An absent directory has no valid address either: following it would read the bytes at
        // the image base as an export directory.
        if (directory.Size == 0)
            return table;

        const auto& exports = *image.at<IMAGE_EXPORT_DIRECTORY> (directory.VirtualAddress);
        table.moduleName = image.at<char> (exports.Name);
        // This counts the slots of the address table, including those reachable by ordinal alone,
        // so it can exceed the number of names.
        table.numFunctions = exports.NumberOfFunctions;

        const auto* names = image.at<DWORD> (exports.AddressOfNames);

        // Each element of the name array is itself a relative address of a zero-terminated string,
        // hence the second lookup through at().
        for (DWORD i = 0; i < exports.NumberOfNames; ++i)
            table.names.insert (image.at<char> (names[i]));

        return table;
    }

    std::string lowerCase (std::string text)
    {
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold.
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        return text;
    }

    /** The DLLs the module imports from, directly or delay-loaded. */
    std::vector<std::string> importedDlls()
    {
        const Image image;
        std::vector<std::string> dlls;

        // The descriptor array carries no count; an entry with a zero name address ends it. A
        // missing directory has to be skipped first, since there would be no such end mark to stop
        // at.
        if (const auto& directory = image.directory (IMAGE_DIRECTORY_ENTRY_IMPORT); directory.Size != 0)
            for (auto* entry = image.at<IMAGE_IMPORT_DESCRIPTOR> (directory.VirtualAddress); entry->Name != 0; ++entry)
                dlls.push_back (image.at<char> (entry->Name));

        // Delay-loaded DLLs have their own directory and descriptor type. A DLL listed in both
        // tables appears twice in the result, which does not affect a check made per name.
        if (const auto& directory = image.directory (IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT); directory.Size != 0)
            for (auto* entry = image.at<IMAGE_DELAYLOAD_DESCRIPTOR> (directory.VirtualAddress); entry->DllNameRVA != 0; ++entry)
                dlls.push_back (image.at<char> (entry->DllNameRVA));

        return dlls;
    }

    std::wstring modulePath()
    {
        std::wstring path (MAX_PATH, L'\0');
        const auto length = GetModuleFileNameW (static_cast<HMODULE> (loadedModule().nativeHandle()), path.data(), MAX_PATH);
        // The returned length leaves out the terminator, so this trims the unused zeros. On
        // failure it is 0 and the path becomes empty.
        path.resize (length);
        return path;
    }

    /** The module's version resource, as a Windows host or Explorer reads it. */
    std::vector<uint8_t> versionInfo()
    {
        // The version functions take a file path rather than a module handle, so this resource is
        // read from the file, unlike the tables above.
        const auto path = modulePath();
        DWORD ignored = 0;
        // The size is 0 when there is no version resource or the file can't be read; callers then
        // get an empty block, which they must check before querying it.
        std::vector<uint8_t> block (GetFileVersionInfoSizeW (path.c_str(), &ignored));

        if (block.empty() || ! GetFileVersionInfoW (path.c_str(), 0, (DWORD) block.size(), block.data()))
            return {};

        return block;
    }

    // The hexadecimal digits in the query path are the language 0409 followed by the code page
    // 04E4, which is 1252 in decimal. They must match the Translation entry. Each wide character
    // is narrowed to one char, which suits ASCII values.
    std::string versionString (std::vector<uint8_t>& block, const std::wstring& name)
    {
        wchar_t* value = nullptr;
        UINT length = 0;

        if (! VerQueryValueW (block.data(), (L"\\StringFileInfo\\040904E4\\" + name).c_str(), reinterpret_cast<void**> (&value), &length))
            return "(missing)";

        // The reported length may include the terminator: "1.0" can come back as 4 characters, and
        // wcsnlen brings it to 3. The value points into the block, so it is copied here.
        return std::string (value, value + wcsnlen (value, length));
    }
}

//==============================================================================
TEST (WindowsModule, ExportsTheThreeEntryPointsByNameUnderTheModuleNameBrenmoor3Dll)
{
    const auto table = readExportTable();

    EXPECT_EQ (table.moduleName, "Brenmoor3.dll");
    // Comparing whole sets makes an additional named export fail as surely as a missing one.
    EXPECT_EQ (table.names, (std::set<std::string> { "GetPluginFactory", "InitDll", "ExitDll" }));

    // The framework's own factory entry point, which the module's factory wraps,
    // is left an ordinal without a name.
    EXPECT_EQ (table.numFunctions, 4u);
}

TEST (WindowsModule, InitDllAndExitDllSucceed)
{
    auto initDll = reinterpret_cast<bool (*)()> (loadedModule().findSymbol ("InitDll"));
    auto exitDll = reinterpret_cast<bool (*)()> (loadedModule().findSymbol ("ExitDll"));
    // Stop here if a symbol is missing, because the loop calls through both pointers.
    ASSERT_NE (initDll, nullptr);
    ASSERT_NE (exitDll, nullptr);

    // A host may call them more than once; the module keeps working between.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_TRUE (initDll());
        EXPECT_EQ (loadedModule().factory().countClasses(), 3);
        EXPECT_TRUE (exitDll());
    }
}

TEST (WindowsModule, ImportsFromWindowsSystemDllsOnly)
{
    // Windows looks for a plug-in's DLL dependencies beside the host's executable,
    // not beside the plug-in: anything but Windows' own DLLs (the compiler's
    // runtime, a zlib or libpng DLL) would keep it from loading.
    const std::set<std::string> systemDlls {
        "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll",
        "d3d11.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
        "msvcrt.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "setupapi.dll",
        "shell32.dll", "shlwapi.dll", "user32.dll", "uxtheme.dll", "version.dll", "winhttp.dll",
        "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll"
    };

    const auto dlls = importedDlls();
    // With an empty list the loop below would pass without checking a thing.
    ASSERT_FALSE (dlls.empty());

    // Import tables keep whatever case the linker was given, so "KERNEL32.dll" has to match
    // "kernel32.dll".
    for (const auto& dll : dlls)
        EXPECT_EQ (systemDlls.count (lowerCase (dll)), 1u) << dll << " is not a Windows system DLL";
}

TEST (WindowsModule, VersionResourceGivesTheFileVersionTheNamesAndTheTranslation)
{
    auto block = versionInfo();
    ASSERT_FALSE (block.empty());

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueW (block.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    // The fields below are read through this pointer, so the size is settled first.
    ASSERT_EQ (length, sizeof (VS_FIXEDFILEINFO));

    EXPECT_EQ (fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ (fixed->dwFileVersionMS, 0x00010000u);   // 1, 0
    EXPECT_EQ (fixed->dwFileVersionLS, 0x00000000u);   // 0, 0
    // The numeric product version is stored apart from the ProductVersion string: it is zero here
    // while the string reads "1.0".
    EXPECT_EQ (fixed->dwProductVersionMS, 0u);
    EXPECT_EQ (fixed->dwProductVersionLS, 0u);
    EXPECT_EQ (fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ (fixed->dwFileFlags, 0u);
    EXPECT_EQ (fixed->dwFileOS, 0u);
    EXPECT_EQ (fixed->dwFileType, 0u);
    EXPECT_EQ (fixed->dwFileSubtype, 0u);
    EXPECT_EQ (fixed->dwFileDateMS, 0u);
    EXPECT_EQ (fixed->dwFileDateLS, 0u);

    struct Row { const wchar_t* name; const char* value; };

    for (const auto& row : { Row { L"CompanyName", "Dapplestone" }, Row { L"FileDescription", "Brenmoor3" },
                             Row { L"FileVersion", "1.0" }, Row { L"ProductName", "Brenmoor3" },
                             Row { L"ProductVersion", "1.0" } })
    {
        EXPECT_EQ (versionString (block, row.name), row.value);
    }

    WORD* translation = nullptr;
    ASSERT_TRUE (VerQueryValueW (block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &length));
    // For this query the length is in bytes: one pair of 16-bit words, language then code page. A
    // second translation would make it 8.
    ASSERT_EQ (length, 4u);
    EXPECT_EQ (translation[0], 0x0409);
    EXPECT_EQ (translation[1], 1252);
}

TEST (WindowsModule, ManifestAsksForNoElevationAndCommonControlsSix)
{
    auto* module = static_cast<HMODULE> (loadedModule().nativeHandle());

    // A DLL's manifest is resource 2; it has no other.
    EXPECT_EQ (FindResourceW (module, MAKEINTRESOURCEW (1), MAKEINTRESOURCEW (24)), nullptr);
    auto* resource = FindResourceW (module, MAKEINTRESOURCEW (2), MAKEINTRESOURCEW (24));
    ASSERT_NE (resource, nullptr);

    const auto* data = static_cast<const char*> (LockResource (LoadResource (module, resource)));
    ASSERT_NE (data, nullptr);
    // Resource data has no guaranteed terminator, so the string is built from the resource's own
    // size.
    const std::string manifest (data, SizeofResource (module, resource));

    for (const auto* expected : { "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                                  "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                                  "publicKeyToken=\"6595b64144ccf1df\"" })
    {
        // The search is for literal text, so reordering attributes or changing the spacing in the
        // manifest fails it even where the XML means the same.
        EXPECT_NE (manifest.find (expected), std::string::npos) << expected << "\n" << manifest;
    }
}
