// Draws Brenmoor3's four pictures and writes them as PNG files:
//
//   draw_pictures <output folder> [<font folder>]
//       writes sfondo.png, pomello.png, slider.png and lancettina.png
//
// Everything is drawn with JUCE's Graphics. The text uses the URW fonts of
// Debian's fonts-urw-base35 package, loaded from their files so that the output
// does not depend on which fonts the system would pick; random textures use fixed
// seeds, so the same fonts and JUCE give the same files byte for byte. To see the
// pictures in the editor, build the plug-in and take its screenshot
// (scripts/draw-pictures --preview).

#include "Pictures.h"

#include <iostream>

namespace
{
    using namespace pictures;

    //==========================================================================
    bool writePng (const Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return false;

        out.flush();
        return out.getStatus().wasOk();
    }

    int drawAll (const juce::File& outputFolder, const juce::File& fontFolder)
    {
        Fonts fonts { loadTypeface (fontFolder, "URWGothic-Book.otf"),
                      loadTypeface (fontFolder, "URWGothic-Demi.otf"),
                      loadTypeface (fontFolder, "Z003-MediumItalic.otf") };

        if (fonts.book == nullptr || fonts.demi == nullptr || fonts.script == nullptr)
        {
            std::cerr << "The URW fonts are missing in " << fontFolder.getFullPathName()
                      << " (Debian package fonts-urw-base35)\n";
            return 1;
        }

        outputFolder.createDirectory();

        const std::pair<const char*, Image> files[] = { { "sfondo.png",     drawPanel (fonts) },
                                                        { "pomello.png",    drawKnob() },
                                                        { "slider.png",     drawFaderCap() },
                                                        { "lancettina.png", drawNeedle() } };

        for (auto& [name, image] : files)
        {
            auto file = outputFolder.getChildFile (name);

            if (! writePng (image, file))
            {
                std::cerr << "Could not write " << file.getFullPathName() << "\n";
                return 1;
            }

            std::cout << file.getFullPathName() << ": " << file.getSize() << " bytes\n";
        }

        return 0;
    }
}

//==============================================================================
int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    auto current = juce::File::getCurrentWorkingDirectory();

    if (args.size() == 1 || args.size() == 2)
        return drawAll (current.getChildFile (args[0]),
                        args.size() == 2 ? current.getChildFile (args[1])
                                         : juce::File ("/usr/share/fonts/opentype/urw-base35"));

    std::cerr << "usage: draw_pictures <output folder> [<font folder>]\n";
    return 2;
}
