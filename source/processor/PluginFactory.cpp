#include "processor/PluginFactory.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include "processor/IPluginCompatibility.h"
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>

#include <array>
#include <initializer_list>
#include <mutex>

using namespace Steinberg;

namespace Steinberg
{
DEF_CLASS_IID (IPluginCompatibility)
}

namespace
{
    // The framework keeps its one factory in a plain global pointer that it reads,
    // sets and clears without a lock. Every reference this layer takes or drops
    // goes through this lock, so hosts may ask for factories from any thread.
    std::mutex frameworkFactoryLock;

    const TUID compatibilityClassId = INLINE_UID (0xABCDEF01, 0xC0DEF00D,
                                                  JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

    //==============================================================================
    /** The COM answer of an object whose interfaces all share its address. */
    tresult answerQuery (FUnknown* object, const TUID queried, void** obj, std::initializer_list<const FUID*> interfaces)
    {
        if (obj == nullptr)
            return kInvalidArgument;

        for (const auto* known : interfaces)
        {
            if (FUnknownPrivate::iidEqual (queried, *known))
            {
                object->addRef();
                *obj = object;
                return kResultOk;
            }
        }

        *obj = nullptr;
        return kNoInterface;
    }

    //==============================================================================
    /** One class in the three forms a host may ask for. */
    struct ClassEntry
    {
        PClassInfo info;
        PClassInfo2 info2;
        PClassInfoW infoW;
    };

    constexpr int32 numClasses = 3;

    /** Built on first use: the framework's two entries as it gives them, then the
        compatibility class with the same name, vendor, version and SDK version. */
    const std::array<ClassEntry, numClasses>& getClassEntries (IPluginFactory3& framework)
    {
        static const auto entries = [&framework]
        {
            std::array<ClassEntry, numClasses> result;

            for (int32 i = 0; i < 2; ++i)
            {
                auto& entry = result[(size_t) i];
                framework.getClassInfo (i, &entry.info);
                framework.getClassInfo2 (i, &entry.info2);
                framework.getClassInfoUnicode (i, &entry.infoW);
            }

            constexpr auto category = "Plugin Compatibility Class";
            const auto& component = result[0];
            auto& compatibility = result[2];

            compatibility.info = PClassInfo (compatibilityClassId, PClassInfo::kManyInstances, category,
                                             component.info.name);

            compatibility.info2 = PClassInfo2 (compatibilityClassId, PClassInfo::kManyInstances, category,
                                               component.info2.name, 0, "", component.info2.vendor,
                                               component.info2.version, component.info2.sdkVersion);

            compatibility.infoW = PClassInfoW (compatibilityClassId, PClassInfo::kManyInstances, category,
                                               component.infoW.name, 0, "", component.infoW.vendor,
                                               component.infoW.version, component.infoW.sdkVersion);
            return result;
        }();

        return entries;
    }

    /** Refuses an index out of range (the framework's factory would read past its
        entries) and a missing destination. */
    template <typename Info>
    tresult copyClassInfo (IPluginFactory3& framework, int32 index, Info* destination, Info ClassEntry::* form)
    {
        if (destination == nullptr || index < 0 || index >= numClasses)
            return kInvalidArgument;

        *destination = getClassEntries (framework)[(size_t) index].*form;
        return kResultOk;
    }

    //==============================================================================
    /** What the compatibility class creates. It answers FUnknown and
        IPluginCompatibility only, and builds nothing until it is asked. */
    class CompatibilityObject final  : public IPluginCompatibility
    {
    public:
        CompatibilityObject() = default;

        tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
        {
            return answerQuery (this, queried, obj, { &FUnknown::iid, &IPluginCompatibility::iid });
        }

        uint32 PLUGIN_API addRef() override  { return ++refCount; }

        uint32 PLUGIN_API release() override
        {
            const auto remaining = --refCount;

            if (remaining == 0)
                delete this;

            return remaining;
        }

        tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) override
        {
            if (stream == nullptr)
                return kInvalidArgument;

            {
                // What the framework sets up before it builds anything for a host,
                // whose call may come on any thread and before any instance exists.
                const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

                // The list is the processor's to give, so one is built for the question
                // and deleted again. A JUCE 7.0.5 processor cannot name older classes
                // (its VST3ClientExtensions carry no such list), so its list is empty.
                //
                // It is built and deleted on the message thread, where its parameter
                // tree's timer fires: JUCE's timer lets go of its lock while it calls a
                // timer, so another thread could delete the processor under a running
                // callback unless it waited for the message thread, and a host whose UI
                // thread (the message thread once a view has the host's run loop) waits
                // for the asking thread would wait for ever. The answer does not wait for
                // the build; with no thread serving JUCE's messages before the framework
                // shuts down, the build goes with the message.
                juce::MessageManager::callAsync ([]
                {
                    const auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST3);
                });
            }

            char emptyList[] = { '[', ']' };
            int32 written = 0;
            return stream->write (emptyList, (int32) sizeof (emptyList), &written);
        }

    private:
        std::atomic<uint32> refCount { 1 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompatibilityObject)
    };
}

//==============================================================================
PluginFactory::PluginFactory()
{
    const std::lock_guard<std::mutex> guard (frameworkFactoryLock);

    auto* factory = GetJucePluginFactory();
    factory->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&framework));
    factory->release();
}

PluginFactory::~PluginFactory()
{
    const std::lock_guard<std::mutex> guard (frameworkFactoryLock);
    framework->release();
}

//==============================================================================
tresult PLUGIN_API PluginFactory::queryInterface (const TUID queried, void** obj)
{
    return answerQuery (this, queried, obj, { &FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid });
}

uint32 PLUGIN_API PluginFactory::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API PluginFactory::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

//==============================================================================
tresult PLUGIN_API PluginFactory::getFactoryInfo (PFactoryInfo* info)
{
    return framework->getFactoryInfo (info);
}

int32 PLUGIN_API PluginFactory::countClasses()
{
    return numClasses;
}

tresult PLUGIN_API PluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
    return copyClassInfo (*framework, index, info, &ClassEntry::info);
}

tresult PLUGIN_API PluginFactory::createInstance (FIDString cid, FIDString interfaceId, void** obj)
{
    if (cid == nullptr || interfaceId == nullptr || obj == nullptr)
        return kInvalidArgument;

    if (! FUnknownPrivate::iidEqual (cid, compatibilityClassId))
        return framework->createInstance (cid, interfaceId, obj);

    auto* compatibility = new CompatibilityObject();
    const auto result = compatibility->queryInterface (interfaceId, obj);
    compatibility->release();
    return result;
}

//==============================================================================
tresult PLUGIN_API PluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
    return copyClassInfo (*framework, index, info, &ClassEntry::info2);
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
    return copyClassInfo (*framework, index, info, &ClassEntry::infoW);
}

tresult PLUGIN_API PluginFactory::setHostContext (FUnknown* context)
{
    // The framework's factory hands the context to the components and controllers
    // it creates; the compatibility object needs none. Every factory shares that
    // one framework factory, so the context last given to any of them holds.
    return framework->setHostContext (context);
}

//==============================================================================
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    return new PluginFactory();
}
