/*
 * Checks the loaded module's plug-in factory from the host's side: what it says of itself and its
 * classes, which requests it refuses, how references are counted, and how factories and the
 * objects they make outlive one another. The expected class entries stand in one table in factory
 * order, and the factory's answers are compared with it by index. Tests of lifetime, host context
 * and threads ask getFactory() for factories of their own; the rest use the shared one from
 * loadedModule(). The Compatibility tests create the third class and capture what it writes in a
 * stream.
 */
#include "ModuleFixture.h"
#include "processor/IPluginCompatibility.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <thread>

using namespace testhost;

namespace
{
    constexpr auto vendor = "Dapplestone";
    constexpr auto webAddress = "https://dapplestone.example";
    constexpr auto email = "plugins@dapplestone.example";

    using ClassId = std::array<uint8_t, 16>;

    // The SDK stores words 3 and 4 of a class ID most significant byte first. On
    // Linux words 1 and 2 are stored so too; on Windows in the COM byte order:
    // word 1 least significant byte first, word 2 as its upper and then its lower
    // 16 bits, each least significant byte first.
    ClassId classIdFromWords (uint32_t w1, uint32_t w2)
    {
        const auto mostSignificantFirst = [] (uint32_t word) -> std::array<uint8_t, 4>
        {
            return { (uint8_t) (word >> 24), (uint8_t) (word >> 16), (uint8_t) (word >> 8), (uint8_t) word };
        };

        const uint32_t code = 0x426d3033;   // 'Bm03'
       #if _WIN32
        // For w1 = 0xABCDEF01 this gives 01 EF CD AB; for w2 = 0x9182FAEB the next line gives 82
        // 91 EB FA, each 16-bit half turned round in its own place.
        const std::array<uint8_t, 4> first { (uint8_t) w1, (uint8_t) (w1 >> 8), (uint8_t) (w1 >> 16), (uint8_t) (w1 >> 24) };
        const std::array<uint8_t, 4> second { (uint8_t) (w2 >> 16), (uint8_t) (w2 >> 24), (uint8_t) w2, (uint8_t) (w2 >> 8) };
       #else
        const auto first = mostSignificantFirst (w1), second = mostSignificantFirst (w2);
       #endif
        // Words 3 and 4 are the same code on both platforms, so bytes 8 to 15 read Bm03Bm03 in
        // each expected ID.
        const std::array<uint8_t, 4> words[] = { first, second, mostSignificantFirst (code), mostSignificantFirst (code) };

        ClassId id {};

        for (size_t i = 0; i < 4; ++i)
            std::copy (words[i].begin(), words[i].end(), id.begin() + (std::ptrdiff_t) (i * 4));

        return id;
    }

    // Copies the ID into an array that compares by value. A TUID parameter is only a pointer, so
    // the length comes from the 16-byte result, and the caller must pass 16 readable bytes.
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

    // The position in the table is the class index in the factory: 0 component, 1 controller, 2
    // compatibility class. Tests index it directly, so a class added to the module needs its entry
    // here at the same position. The table is built on the first call and lives until the program
    // ends, which keeps references and pointers into it valid.
    const std::vector<ExpectedClass>& expectedClasses()
    {
        static const std::vector<ExpectedClass> classes {
            { "Audio Module Class",         "Fx", classIdFromWords (0xABCDEF01, 0x9182FAEB) },
            { "Component Controller Class", "Fx", classIdFromWords (0xABCDEF01, 0x1234ABCD) },
            { "Plugin Compatibility Class", "",   classIdFromWords (0xABCDEF01, 0xC0DEF00D) },
        };

        return classes;
    }

    template <typename Interface>
    IPtr<Interface> factoryAs()
    {
        return queryInterface<Interface> (&loadedModule().factory());
    }

    using Results = std::array<tresult, 3>;

    /** One class entry in its three forms, with the result of each question. */
    struct AllForms
    {
        PClassInfo info {};
        PClassInfo2 info2 {};
        PClassInfoW infoW {};
        Results results {};
    };

    // Puts the same index to the three class info calls and keeps their results in that order,
    // without judging them, so that one comparison covers the three. The structures start zeroed,
    // so what a refused call leaves unwritten reads as zeros.
    AllForms askAllForms (IPluginFactory3& factory, int32 index)
    {
        AllForms forms;
        forms.results = { factory.getClassInfo (index, &forms.info),
                          factory.getClassInfo2 (index, &forms.info2),
                          factory.getClassInfoUnicode (index, &forms.infoW) };
        return forms;
    }

    const ClassId& compatibilityClassId()  { return expectedClasses()[2].id; }

    IPtr<IPluginCompatibility> createCompatibility (IPluginFactory& factory)
    {
        return createInstance<IPluginCompatibility> (factory, reinterpret_cast<const char*> (compatibilityClassId().data()));
    }

    // Returns the bytes of one request, read back from a fresh stream, and hands the call's own
    // result out through the second parameter, which is overwritten each time. The bytes come back
    // whatever the result, so callers check both.
    std::vector<uint8_t> compatibilityList (IPluginCompatibility& compatibility, tresult& result)
    {
        MemoryStream stream;
        result = compatibility.getCompatibilityJSON (&stream);
        return toBytes (stream);
    }

    // The characters [ and ], an empty JSON array with no spaces or line end.
    const std::vector<uint8_t> emptyList { 0x5B, 0x5D };

    //==============================================================================
    /** A host stream that records every write and answers each with a set result. */
    class RecordingStream  : public HostObject<IBStream>
    {
    public:
        explicit RecordingStream (tresult resultToGive) : writeResult (resultToGive) {}

        tresult PLUGIN_API read (void*, int32, int32*) override    { return kNotImplemented; }
        tresult PLUGIN_API seek (int64, int32, int64*) override    { return kNotImplemented; }
        tresult PLUGIN_API tell (int64*) override                  { return kNotImplemented; }

        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            // Copies the bytes, because the buffer belongs to the caller, and does so before the
            // result is considered: a write answered with an error is recorded too. Each call adds
            // one entry, so the size of writes is the number of calls.
            writes.emplace_back (static_cast<const uint8_t*> (buffer), static_cast<const uint8_t*> (buffer) + numBytes);

            // The caller may leave the count out. A result other than kResultOk reports 0 bytes
            // written.
            if (numBytesWritten != nullptr)
                *numBytesWritten = writeResult == kResultOk ? numBytes : 0;

            return writeResult;
        }

        const tresult writeResult;
        std::vector<std::vector<uint8_t>> writes;
    };

    /** A host application that counts how often the plug-in asks its name. */
    class NamedHost  : public HostObject<Vst::IHostApplication>
    {
    public:
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            ++nameRequests;
            name[0] = 0;
            return kResultOk;
        }

        tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
        {
            *obj = nullptr;
            return kNotImplemented;
        }

        int nameRequests = 0;
    };

    /** One block through a fresh instance, then its state: what a host does first. */
    void expectInstanceWorks (IPluginFactory& factory)
    {
        PluginInstance instance (factory);
        // A failed ASSERT returns from this helper alone, so the calling test goes on after it.
        ASSERT_EQ (instance.prepare (48000.0, 64), kResultOk);

        AudioBlock block (2, 2, 64);
        EXPECT_EQ (instance.process (block), kResultOk);
        EXPECT_FALSE (instance.getComponentState().empty());
    }
}

TEST (Factory, InformationNamesTheVendorWithUnicodeClassInfo)
{
    PFactoryInfo info {};
    ASSERT_EQ (loadedModule().factory().getFactoryInfo (&info), kResultOk);

    EXPECT_STREQ (info.vendor, vendor);
    EXPECT_STREQ (info.url, webAddress);
    EXPECT_STREQ (info.email, email);
    // Equality, not a bit test: kUnicode must be the sole flag. The literal below pins its value,
    // so a changed constant in the headers would show as well.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ (info.flags, 16);
}

TEST (Factory, OffersTheComponentTheControllerAndTheCompatibilityClassInOrder)
{
    auto& factory = loadedModule().factory();
    // Asserted before the loop because i indexes the table of three entries; with a fourth class
    // the loop would read past its end.
    ASSERT_EQ (factory.countClasses(), 3);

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
    ASSERT_EQ (factory2->countClasses(), 3);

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
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (toClassId (info.cid), expected.id);
    }
}

TEST (Factory, UnicodeClassInfoMatchesTheSingleByteForm)
{
    auto factory3 = factoryAs<IPluginFactory3>();
    ASSERT_NE (factory3, nullptr);
    ASSERT_EQ (factory3->countClasses(), 3);

    for (int32 i = 0; i < factory3->countClasses(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& expected = expectedClasses()[(size_t) i];

        PClassInfoW info {};
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        // Name, vendor, version and SDK version are UTF-16 in this form and are converted before
        // comparing; category and subcategories remain single-byte and compare directly.
        EXPECT_EQ (toUtf8 (info.name), "Brenmoor3");
        EXPECT_STREQ (info.subCategories, expected.subCategories);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (toUtf8 (info.vendor), vendor);
        EXPECT_EQ (toUtf8 (info.version), "1.0");
        EXPECT_EQ (toUtf8 (info.sdkVersion), "VST 3.7.2");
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

// The IDs are spelled out here rather than built by classIdFromWords, so a mistake in that helper
// cannot pass unnoticed. The three class info forms are compared with the same bytes.
TEST (Factory, ClassIdsReadByteForByte)
{
    // Then the manufacturer and plug-in codes as their characters.
    const ClassId expected[] = {
       #if _WIN32
        // The COM byte order of the first two words.
        { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'B', 'm', '0', '3', 'B', 'm', '0', '3' },
        { 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 'B', 'm', '0', '3', 'B', 'm', '0', '3' },
        { 0x01, 0xEF, 0xCD, 0xAB, 0xDE, 0xC0, 0x0D, 0xF0, 'B', 'm', '0', '3', 'B', 'm', '0', '3' },
       #else
        // Each word most significant byte first.
        { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'B', 'm', '0', '3', 'B', 'm', '0', '3' },
        { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD, 'B', 'm', '0', '3', 'B', 'm', '0', '3' },
        { 0xAB, 0xCD, 0xEF, 0x01, 0xC0, 0xDE, 0xF0, 0x0D, 'B', 'm', '0', '3', 'B', 'm', '0', '3' },
       #endif
    };

    auto factory3 = factoryAs<IPluginFactory3>();
    ASSERT_NE (factory3, nullptr);

    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto forms = askAllForms (*factory3, i);
        // The IDs mean something only if the three calls succeeded. The extra parentheses keep the
        // commas inside the braces from splitting the macro's arguments.
        ASSERT_EQ (forms.results, (Results { kResultOk, kResultOk, kResultOk }));

        EXPECT_EQ (toClassId (forms.info.cid), expected[i]);
        EXPECT_EQ (toClassId (forms.info2.cid), expected[i]);
        EXPECT_EQ (toClassId (forms.infoW.cid), expected[i]);
    }
}

TEST (Factory, RefusesClassIndicesOutOfRangeAndMissingDestinations)
{
    auto factory3 = factoryAs<IPluginFactory3>();
    ASSERT_NE (factory3, nullptr);

    // Valid indices are 0 to 2: -1 and 3 lie just outside, and the int32 limits would expose a
    // bounds check that does arithmetic on the index and overflows.
    for (const auto index : { -1, 3, 4, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min() })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (askAllForms (*factory3, index).results, (Results { kInvalidArgument, kInvalidArgument, kInvalidArgument }));
    }

    for (int32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ (factory3->getClassInfo (i, nullptr), kInvalidArgument);
        EXPECT_EQ (factory3->getClassInfo2 (i, nullptr), kInvalidArgument);
        EXPECT_EQ (factory3->getClassInfoUnicode (i, nullptr), kInvalidArgument);
    }

    EXPECT_EQ (factory3->getFactoryInfo (nullptr), kInvalidArgument);
}

TEST (Factory, RefusesUnknownClassesInterfacesAndMissingArguments)
{
    auto& factory = loadedModule().factory();
    // A near miss: it differs from the real IDs in the second word alone, so a lookup that
    // compared just part of the ID could let it through.
    const ClassId unknownClass { 0xAB, 0xCD, 0xEF, 0x01, 0x00, 0x00, 0x00, 0x00, 'B', 'm', '0', '3', 'B', 'm', '0', '3' };
    const auto* unknown = reinterpret_cast<const char*> (unknownClass.data());
    const auto* compatibility = reinterpret_cast<const char*> (compatibilityClassId().data());

    // A non-null start value, so that the null check below proves the call cleared the pointer on
    // refusal. It is set again before each of the next two calls for the same reason.
    void* obj = &factory;
    EXPECT_EQ (factory.createInstance (unknown, FUnknown::iid, &obj), kNoInterface);
    EXPECT_EQ (obj, nullptr);

    obj = &factory;
    EXPECT_EQ (factory.createInstance (compatibility, Vst::IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ (obj, nullptr);

    obj = &factory;
    EXPECT_EQ (factory.createInstance (compatibility, IPluginFactory::iid, &obj), kNoInterface);
    EXPECT_EQ (obj, nullptr);

    // One argument is missing per call, the others being good, so each check is exercised by
    // itself.
    EXPECT_EQ (factory.createInstance (nullptr, FUnknown::iid, &obj), kInvalidArgument);
    EXPECT_EQ (factory.createInstance (compatibility, nullptr, &obj), kInvalidArgument);
    EXPECT_EQ (factory.createInstance (compatibility, FUnknown::iid, nullptr), kInvalidArgument);

    // The framework's own classes too: it would read the interface ID before
    // checking it.
    PClassInfo component {};
    ASSERT_EQ (factory.getClassInfo (0, &component), kResultOk);
    EXPECT_EQ (factory.createInstance (component.cid, nullptr, &obj), kInvalidArgument);
}

TEST (Factory, EveryCallGivesANewFactoryWithOneReference)
{
    auto first = loadedModule().getFactory();
    auto second = loadedModule().getFactory();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // The three factories are alive at once, so different addresses mean different objects; the
    // address of a freed one could be used again.
    EXPECT_NE (first.get(), second.get());
    EXPECT_NE (first.get(), &loadedModule().factory());
    EXPECT_NE (second.get(), &loadedModule().factory());

    // The reference the call handed over is the only one.
    for (auto* factory : { first.get(), second.get() })
    {
        EXPECT_EQ (factory->addRef(), 2u);
        EXPECT_EQ (factory->release(), 1u);
    }

    // Every interface of the factory is the same object, counted once.
    auto asFactory3 = queryInterface<IPluginFactory3> (first);
    ASSERT_NE (asFactory3, nullptr);
    EXPECT_EQ (static_cast<FUnknown*> (asFactory3.get()), static_cast<FUnknown*> (first.get()));
    EXPECT_EQ (first->addRef(), 3u);
    EXPECT_EQ (first->release(), 2u);

    // take() hands over the reference held by first without releasing it. Dropping asFactory3
    // brings the count from 2 to 1, and the last release gives 0, after which raw must not be
    // used.
    auto* raw = first.take();
    asFactory3 = nullptr;
    EXPECT_EQ (raw->release(), 0u);
}

TEST (Factory, FactoriesAndTheirInstancesOutliveEachOther)
{
    auto first = loadedModule().getFactory();
    auto second = loadedModule().getFactory();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Both objects are made before first goes, and the instance is prepared only afterwards, so
    // its setup as well as its processing runs without that factory.
    auto fromFirst = std::make_unique<PluginInstance> (*first);
    auto compatibility = createCompatibility (*first);
    ASSERT_NE (compatibility, nullptr);
    first = nullptr;

    // The second factory, its instances, and what the first one made, all
    // carry on without the first.
    EXPECT_EQ (second->countClasses(), 3);
    expectInstanceWorks (*second);

    ASSERT_EQ (fromFirst->prepare (44100.0, 32), kResultOk);
    AudioBlock block (2, 2, 32);
    EXPECT_EQ (fromFirst->process (block), kResultOk);
    EXPECT_FALSE (fromFirst->getComponentState().empty());

    tresult result = kInternalError;
    EXPECT_EQ (compatibilityList (*compatibility, result), emptyList);
    EXPECT_EQ (result, kResultOk);

    // The same the other way round: second goes while its instance lives. The 32-sample block is
    // used again here, shorter than the 64 samples prepared for, which a host may send.
    auto fromSecond = std::make_unique<PluginInstance> (*second);
    second = nullptr;
    fromSecond->prepare (48000.0, 64);
    EXPECT_EQ (fromSecond->process (block), kResultOk);
    EXPECT_FALSE (fromSecond->getComponentState().empty());

    // And a factory asked for after both are gone works as the first did.
    auto third = loadedModule().getFactory();
    ASSERT_NE (third, nullptr);
    expectInstanceWorks (*third);
}

TEST (Factory, HostContextReachesTheFrameworksFactory)
{
    auto factory = loadedModule().getFactory();
    auto factory3 = queryInterface<IPluginFactory3> (factory);
    ASSERT_NE (factory3, nullptr);

    auto host = owned (new NamedHost());

    // The framework's factory keeps a host application and asks its name.
    EXPECT_EQ (factory3->setHostContext (host), kResultTrue);
    EXPECT_EQ (host->nameRequests, 1);
    EXPECT_EQ (host->getRefCount(), 2);
    expectInstanceWorks (*factory);

    // Anything else it lets go of, and says so.
    auto notAHost = owned (new ComponentHandler());
    EXPECT_EQ (factory3->setHostContext (notAHost), kNotImplemented);
    // The refused object still displaced the host: the factory's reference to the host is gone, 2
    // to 1, and it kept none to notAHost.
    EXPECT_EQ (host->getRefCount(), 1);
    EXPECT_EQ (notAHost->getRefCount(), 1);
}

//==============================================================================
TEST (Compatibility, ClassGivesAnObjectWithOnlyItsTwoInterfaces)
{
    auto& factory = loadedModule().factory();
    const auto* cid = reinterpret_cast<const char*> (compatibilityClassId().data());

    auto asUnknown = createInstance<FUnknown> (factory, cid);
    ASSERT_NE (asUnknown, nullptr);
    auto compatibility = queryInterface<IPluginCompatibility> (asUnknown);
    ASSERT_NE (compatibility, nullptr);
    EXPECT_EQ (static_cast<FUnknown*> (compatibility.get()), asUnknown.get());

    // asUnknown and compatibility hold two references; this query adds a third, which the release
    // below gives back, hence the 2.
    void* obj = nullptr;
    ASSERT_EQ (compatibility->queryInterface (FUnknown::iid, &obj), kResultOk);
    EXPECT_EQ (obj, asUnknown.get());
    EXPECT_EQ (static_cast<FUnknown*> (obj)->release(), 2u);

    const FUID* others[] = { &IPluginFactory::iid, &IPluginFactory3::iid, &Vst::IComponent::iid,
                             &Vst::IAudioProcessor::iid, &Vst::IEditController::iid, &IBStream::iid };

    for (const auto* other : others)
    {
        obj = &factory;
        EXPECT_EQ (compatibility->queryInterface (*other, &obj), kNoInterface);
        EXPECT_EQ (obj, nullptr);
    }

    // Created anew on every request.
    auto another = createCompatibility (factory);
    ASSERT_NE (another, nullptr);
    EXPECT_NE (another.get(), compatibility.get());
}

TEST (Compatibility, ListIsEmptyOnEveryCall)
{
    auto compatibility = createCompatibility (loadedModule().factory());
    ASSERT_NE (compatibility, nullptr);

    // Repeated on the same object, each time into a new stream, to show that one call leaves
    // nothing behind for the next.
    for (int call = 0; call < 3; ++call)
    {
        SCOPED_TRACE (call);
        tresult result = kInternalError;
        EXPECT_EQ (compatibilityList (*compatibility, result), emptyList);
        EXPECT_EQ (result, kResultOk);
    }
}

TEST (Compatibility, WritesOnceAndGivesBackTheWritesResult)
{
    auto compatibility = createCompatibility (loadedModule().factory());
    ASSERT_NE (compatibility, nullptr);

    // One success and three other results, so the return value must come from the stream and
    // cannot be a constant.
    for (const auto writeResult : { kResultOk, kResultFalse, kOutOfMemory, kInternalError })
    {
        SCOPED_TRACE (writeResult);
        auto stream = owned (new RecordingStream (writeResult));

        EXPECT_EQ (compatibility->getCompatibilityJSON (stream), writeResult);
        ASSERT_EQ (stream->writes.size(), 1u);
        EXPECT_EQ (stream->writes[0], emptyList);
        // The stream was used but not kept: only the test's reference is left.
        EXPECT_EQ (stream->getRefCount(), 1);
    }
}

TEST (Compatibility, RefusesANullStream)
{
    auto compatibility = createCompatibility (loadedModule().factory());
    ASSERT_NE (compatibility, nullptr);

    EXPECT_EQ (compatibility->getCompatibilityJSON (nullptr), kInvalidArgument);
}

TEST (Compatibility, AnswersOnAnyThreadWithOrWithoutInstances)
{
    auto compatibility = createCompatibility (loadedModule().factory());
    ASSERT_NE (compatibility, nullptr);

    const auto askOnAnotherThread = [&compatibility]
    {
        tresult result = kInternalError;
        std::vector<uint8_t> list;
        // list and result are captured by reference; the join comes before they are read, so the
        // new thread's writes are complete and visible, and the checks run on the test's thread.
        std::thread asker ([&] { list = compatibilityList (*compatibility, result); });
        asker.join();
        EXPECT_EQ (list, emptyList);
        EXPECT_EQ (result, kResultOk);
    };

    // First with nothing of the framework's alive, then while an instance is
    // running on this thread and after it has gone.
    askOnAnotherThread();

    {
        PluginInstance instance (loadedModule().factory());
        ASSERT_EQ (instance.prepare (48000.0, 64), kResultOk);
        askOnAnotherThread();

        AudioBlock block (2, 2, 64);
        EXPECT_EQ (instance.process (block), kResultOk);
    }

    askOnAnotherThread();

    tresult result = kInternalError;
    EXPECT_EQ (compatibilityList (*compatibility, result), emptyList);
    EXPECT_EQ (result, kResultOk);
}

TEST (Factory, FactoriesComeAndGoOnManyThreadsAtOnce)
{
    // Hosts scan from threads of their own. Every factory holds the framework's
    // one factory, which the last of them to go deletes and the next call makes
    // anew, so with no other factory alive the threads keep crossing that point.
    struct WithoutTheModulesFactory
    {
        // Drops the shared factory for the length of the test. The destructor takes it back
        // however the test ends, because other tests rely on loadedModule().factory().
        WithoutTheModulesFactory()   { loadedModule().holdFactory (false); }
        ~WithoutTheModulesFactory()  { loadedModule().holdFactory (true); }
    };

    const WithoutTheModulesFactory withoutTheModulesFactory;
    constexpr int numThreads = 8, callsPerThread = 5000;
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&failures]
        {
            for (int call = 0; call < callsPerThread; ++call)
            {
                // Goes out of scope at the end of each round, so its reference is released before
                // the next request.
                auto factory = loadedModule().getFactory();
                PFactoryInfo info {};

                // Null comes first, as the later checks use the factory. The vendor is compared as
                // a std::string, since comparing the two char pointers would compare addresses.
                // Failures are counted here and asserted once after the joins.
                if (factory == nullptr || factory->countClasses() != 3 || factory->getFactoryInfo (&info) != kResultOk
                     || std::string (info.vendor) != vendor)
                    ++failures;
            }
        });
    }

    // The threads refer to failures on this stack, so they must end before it is read or
    // destroyed.
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (failures.load(), 0);
}
