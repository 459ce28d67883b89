/*
 * Supplies the host side's shared helpers: finding a class in a plug-in factory, making the
 * context object passed to plug-in objects, and converting streams and strings into standard types
 * that tests can compare.
 */
#include "HostObject.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>

namespace testhost
{

//==============================================================================
bool findClass (IPluginFactory& factory, const char* category, TUID cid)
{
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};

        if (factory.getClassInfo (i, &info) == kResultOk && std::string (info.category) == category)
        {
            // The ID is copied out because info lasts for this pass only. When nothing matches,
            // cid keeps what the caller put in it.
            std::copy (std::begin (info.cid), std::end (info.cid), cid);
            return true;
        }
    }

    return false;
}

//==============================================================================
namespace
{
    class TestHostApplication  : public Vst::HostApplication
    {
    public:
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            const std::u16string hostName = u"Brenmoor3 test host";
            std::copy (hostName.begin(), hostName.end(), name);
            // The copy brings no terminator, so it is added here; the name must stay below the 128
            // units of a String128.
            name[hostName.size()] = 0;
            return kResultOk;
        }

        // The SDK's host application counts no references (it expects one object that
        // lives as long as the host); this one is made per instance and goes with its
        // last reference.
        uint32 PLUGIN_API addRef() override   { return refCount.add(); }
        // Passing this with its own type makes the count delete the object as a
        // TestHostApplication.
        uint32 PLUGIN_API release() override  { return refCount.release (this); }

    private:
        ReferenceCount refCount;
    };
}

FUnknown* createHostContext()
{
    // The count starts at 1, so the caller must adopt the pointer with owned(); shared() would
    // leave one reference too many.
    return new TestHostApplication();
}

//==============================================================================
std::vector<uint8_t> toBytes (MemoryStream& stream)
{
    const auto* data = reinterpret_cast<const uint8_t*> (stream.getData());
    return { data, data + stream.getSize() };
}

std::string toUtf8 (const Vst::TChar* text)
{
    std::string result;

    for (; *text != 0; ++text)
    {
        // Going through uint16_t keeps the unit within 0 to 0xffff, so three bytes are enough
        // below.
        const auto c = (uint32_t) (uint16_t) *text;

        if (c < 0x80)
        {
            result += (char) c;
        }
        else if (c < 0x800)
        {
            // Two bytes carry 5 and 6 bits: 0xe9 becomes 0xc3 0xa9.
            result += (char) (0xc0 | (c >> 6));
            result += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            // Three bytes carry 4, 6 and 6 bits: 0x20ac becomes 0xe2 0x82 0xac.
            result += (char) (0xe0 | (c >> 12));
            result += (char) (0x80 | ((c >> 6) & 0x3f));
            result += (char) (0x80 | (c & 0x3f));
        }
    }

    return result;
}

} // namespace testhost
