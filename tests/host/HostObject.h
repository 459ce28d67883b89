#pragma once

// The COM plumbing of the test host: reference counting and queryInterface for
// the objects the host gives the plug-in, the helpers that ask the plug-in's
// objects for an interface, and the host context.

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/vsttypes.h"
#include "public.sdk/source/common/memorystream.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace testhost
{
using namespace Steinberg;

//==============================================================================
/** The reference count of a host-side object: it starts at 1 (owned by whoever
    creates the object, usually through an IPtr with owned()) and deletes the
    object when the last reference goes. */
class ReferenceCount
{
public:
    uint32 add()  { return (uint32) ++count; }

    template <typename Object>
    uint32 release (Object* object)
    {
        const auto remaining = --count;

        if (remaining == 0)
            delete object;

        return (uint32) remaining;
    }

    int get() const  { return count.load(); }

private:
    std::atomic<int> count { 1 };
};

/** Reference counting and queryInterface for host-side objects that implement
    one or more interfaces. */
template <typename... Interfaces>
class HostObject  : public Interfaces...
{
public:
    HostObject() = default;
    virtual ~HostObject() = default;

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            return answer (static_cast<FUnknown*> (static_cast<First*> (this)), obj);

        void* found = nullptr;
        ((found == nullptr && FUnknownPrivate::iidEqual (iid, Interfaces::iid)
              ? (void) (found = static_cast<Interfaces*> (this)) : (void) 0), ...);

        if (found != nullptr)
            return answer (found, obj);

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override   { return refCount.add(); }
    uint32 PLUGIN_API release() override  { return refCount.release (this); }

    int getRefCount() const  { return refCount.get(); }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    tresult answer (void* found, void** obj)
    {
        addRef();
        *obj = found;
        return kResultOk;
    }

    ReferenceCount refCount;
};

//==============================================================================
/** A new object of the class, asked for as the interface; null if refused. */
template <typename Interface>
IPtr<Interface> createInstance (IPluginFactory& factory, const TUID cid)
{
    void* obj = nullptr;

    if (factory.createInstance (cid, Interface::iid, &obj) != kResultOk || obj == nullptr)
        return nullptr;

    return owned (static_cast<Interface*> (obj));
}

/** The ID of the factory's first class of the category, as a host finds it; false when
    there is none. */
bool findClass (IPluginFactory& factory, const char* category, TUID cid);

/** Another reference to the object as the interface; null if it has none. */
template <typename Interface>
IPtr<Interface> queryInterface (FUnknown* object)
{
    void* obj = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, &obj) != kResultOk)
        return nullptr;

    return owned (static_cast<Interface*> (obj));
}

//==============================================================================
/** The host's IHostApplication: gives its name and creates messages and
    attribute lists (the SDK's own host classes do the work). */
FUnknown* createHostContext();

//==============================================================================
/** Copies an IBStream-ready memory stream into a byte vector. */
std::vector<uint8_t> toBytes (MemoryStream& stream);

/** UTF-16 VST3 string to UTF-8. */
std::string toUtf8 (const Vst::TChar* text);

} // namespace testhost
