// Picture decoding and PNG writing on the page, through stb (header-only), for engine/render/Image.h.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <climits>
#include <cstring>

#include "engine/render/Image.h"

namespace eng {

// The result is cleared first, so every failure leaves an empty image and a reason in error.
bool decodeImage(const std::vector<unsigned char>& bytes, Image& out, std::string& error) {
    out = Image{};
    // stb takes the length as an int, so larger input is refused before the cast below could
    // overflow.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        error = "no image data";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb expand any picture to RGBA; channels only receives the file's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = why ? why : "undecodable image";
        return false;
    }
    out.width = width;
    out.height = height;
    // Widening first keeps the product out of int: 30000 × 30000 × 4 is 3,600,000,000, past
    // INT_MAX.
    out.rgba.assign(pixels, pixels + size_t(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool savePng(const Image& image, const std::string& path, std::string& error) {
    // stb reads height rows of width * 4 bytes, so a shorter buffer would be read past its end.
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4) {
        error = "empty image";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace eng
