/*
 * Writes a snapshot's pixels to disk as a PNG. The whole file is built in memory before the path
 * is opened, so a failed compression touches nothing on disk.
 */
#include "HostWindow.h"

#include <zlib.h>

#include <cstdio>

namespace testhost
{

//==============================================================================
bool Snapshot::writePng (const std::string& path) const
{
    // A plain 8-bit RGB PNG: signature, IHDR, one zlib-compressed IDAT, IEND.
    auto bigEndian = [] (std::vector<unsigned char>& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back ((unsigned char) (value >> shift));
    };

    std::vector<unsigned char> file { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    auto chunk = [&] (const char* type, const std::vector<unsigned char>& data)
    {
        // The length counts the data alone, while the CRC covers type and data, hence the joined
        // body.
        bigEndian (file, (uint32_t) data.size());
        std::vector<unsigned char> body (type, type + 4);
        body.insert (body.end(), data.begin(), data.end());
        file.insert (file.end(), body.begin(), body.end());
        bigEndian (file, (uint32_t) crc32 (0, body.data(), (uInt) body.size()));
    };

    std::vector<unsigned char> header;
    bigEndian (header, (uint32_t) width);
    bigEndian (header, (uint32_t) height);
    header.insert (header.end(), { 8, 2, 0, 0, 0 });

    std::vector<unsigned char> rows;
    rows.reserve ((size_t) (height * (width * 3 + 1)));

    for (int y = 0; y < height; ++y)
    {
        // Each row starts with filter type 0, unfiltered, so a row of 2 pixels takes 7 bytes.
        rows.push_back (0);

        for (int x = 0; x < width; ++x)
        {
            const auto pixel = at (x, y);
            rows.insert (rows.end(), { (unsigned char) (pixel >> 16), (unsigned char) (pixel >> 8), (unsigned char) pixel });
        }
    }

    auto compressedSize = compressBound ((uLong) rows.size());
    std::vector<unsigned char> compressed (compressedSize);

    if (compress2 (compressed.data(), &compressedSize, rows.data(), (uLong) rows.size(), 9) != Z_OK)
        return false;

    // compress2() has replaced the upper bound with the real size; the unused tail must not reach
    // IDAT.
    compressed.resize (compressedSize);

    chunk ("IHDR", header);
    chunk ("IDAT", compressed);
    chunk ("IEND", {});

    auto* out = std::fopen (path.c_str(), "wb");

    if (out == nullptr)
        return false;

    const auto written = std::fwrite (file.data(), 1, file.size(), out);
    // fclose() comes first so that the file is closed even after a short write; its result also
    // reports a failed final flush.
    return std::fclose (out) == 0 && written == file.size();
}

} // namespace testhost
