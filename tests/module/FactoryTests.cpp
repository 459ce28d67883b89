#include "module/ModuleFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace testhost;

namespace
{
    constexpr auto vendor = "Dapplestone";
    constexpr auto webAddress = "https://dapplestone.example";
    constexpr auto email = "plugins@dapplestone.example";

    using ClassId = std::array<uint8_t, 16>;

    // On Linux the SDK stores each of the four 32-bit words of a class ID most
    // significant byte first (the COM byte order is for Windows only).
    ClassId classIdFromWords (uint32_t w1, uint32_t w2)
    {
        ClassId id {};
        const uint32_t words[] = { w1, w2, 0x426d3033 /* 'Bm03' */, 0x426d3033 };

        for (size_t i = 0; i < 4; ++i)
            for (size_t b = 0; b < 4; ++b)
                id[i * 4 + b] = (uint8_t) (words[i] >> (24 - 8 * b));

        return id;
    }

    ClassId toClassId (const TUID cid)
    {
        ClassId id {};
        std::memcpy (id.data(), cid, id.size());
        return id;
    }

    struct ExpectedClass
    {
        const char* category;
        const char* subCategories;
        ClassId id;
    };

    const std::vector<ExpectedClass>& expectedClasses()
    {
        static const std::vector<ExpectedClass> classes {
            { "Audio Module Class",         "Fx", classIdFromWords (0xABCDEF01, 0x9182FAEB) },
            { "Component Controller Class", "Fx", classIdFromWords (0xABCDEF01, 0x1234ABCD) },
        };

        return classes;
    }

    template <typename Interface>
    IPtr<Interface> factoryAs()
    {
        void* obj = nullptr;

        if (loadedModule().factory().queryInterface (Interface::iid, &obj) != kResultOk)
            return nullptr;

        return owned (static_cast<Interface*> (obj));
    }
}

TEST (Factory, InformationNamesTheVendorWithUnicodeClassInfo)
{
    PFactoryInfo info {};
    ASSERT_EQ (loadedModule().factory().getFactoryInfo (&info), kResultOk);

    EXPECT_STREQ (info.vendor, vendor);
    EXPECT_STREQ (info.url, webAddress);
    EXPECT_STREQ (info.email, email);
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ (info.flags, 16);
}

TEST (Factory, OffersTheComponentAndTheControllerInOrder)
{
    auto& factory = loadedModule().factory();
    ASSERT_EQ (factory.countClasses(), (int32) expectedClasses().size());

    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& expected = expectedClasses()[(size_t) i];

        PClassInfo info {};
        ASSERT_EQ (factory.getClassInfo (i, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "Brenmoor3");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.cardinality, 2147483647);
        EXPECT_EQ (toClassId (info.cid), expected.id);
    }
}

TEST (Factory, ClassInfoTwoCarriesSubCategoryVendorVersionAndSdk)
{
    auto factory2 = factoryAs<IPluginFactory2>();
    ASSERT_NE (factory2, nullptr);

    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& expected = expectedClasses()[(size_t) i];

        PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "Brenmoor3");
        EXPECT_STREQ (info.subCategories, expected.subCategories);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (info.vendor, vendor);
        EXPECT_STREQ (info.version, "1.0");
        EXPECT_STREQ (info.sdkVersion, kVstVersionString);
        EXPECT_EQ (toClassId (info.cid), expected.id);
    }
}

TEST (Factory, UnicodeClassInfoMatchesTheSingleByteForm)
{
    auto factory3 = factoryAs<IPluginFactory3>();
    ASSERT_NE (factory3, nullptr);

    for (int32 i = 0; i < factory3->countClasses(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& expected = expectedClasses()[(size_t) i];

        PClassInfoW info {};
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_EQ (toUtf8 (info.name), "Brenmoor3");
        EXPECT_STREQ (info.subCategories, expected.subCategories);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (toUtf8 (info.vendor), vendor);
        EXPECT_EQ (toUtf8 (info.version), "1.0");
        EXPECT_EQ (toUtf8 (info.sdkVersion), kVstVersionString);
        EXPECT_EQ (toClassId (info.cid), expected.id);
    }
}

TEST (Factory, ComponentNamesTheControllerClass)
{
    PluginInstance instance (loadedModule().factory());

    TUID controllerId {};
    ASSERT_EQ (instance.component().getControllerClassId (controllerId), kResultOk);
    EXPECT_EQ (toClassId (controllerId), expectedClasses()[1].id);
}
