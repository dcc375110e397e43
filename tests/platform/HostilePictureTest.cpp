#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/WebRequest.h"
#include "tests/support/AllocationWatch.h"

namespace {

using platform::WebResult;

const std::filesystem::path kHostile = std::filesystem::path(HORROR_SOURCE_DIR) / "tests" / "fixtures" / "hostile";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string Jpeg(int w, int h) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 90);
    std::string out;
    stbi_write_jpg_to_func(&Append, &out, w, h, 3, rgb.data(), 90);
    return out;
}

platform::PictureResponse Decode(std::string body, const platform::WebRequestSettings& settings = {}) {
    platform::WebResponse response;
    response.result = WebResult::Success;
    response.status = 200;
    response.body = std::move(body);
    return platform::DecodePicture(response, settings);
}

// Every picture among the hostile files: a broken picture, nothing past the memory cap. A sound
// JPEG goes first, so that a decoder leaning on tables left from an earlier picture would show.
TEST(HostilePictureTest, EachHostileFileIsABrokenPictureWithinTheMemoryCap) {
    const platform::WebRequestSettings settings;
    ASSERT_EQ(Decode(Jpeg(16, 16)).result, WebResult::Success);
    std::vector<std::filesystem::path> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(kHostile))
        if (entry.path().filename().string().rfind("picture-", 0) == 0) pictures.push_back(entry.path());
    ASSERT_GE(pictures.size(), 5u) << kHostile;
    for (const auto& path : pictures) {
        SCOPED_TRACE(path.filename().string());
        const std::string body = ReadFile(path);
        testsupport::AllocationWatch watch;
        const platform::PictureResponse r = Decode(body, settings);
        EXPECT_EQ(r.result, WebResult::DataProcessingError);
        EXPECT_EQ(r.texture, nullptr);
        EXPECT_EQ(r.error.rfind("broken picture: ", 0), 0u) << r.error;
        EXPECT_LE(watch.total(), platform::PictureMemoryCap(settings));
    }
}

// The cap leaves room for a sound picture at the side limit, progressive JPEG included (it keeps
// every coefficient until the last scan); the watch does see the pixels being allocated.
TEST(HostilePictureTest, APictureAtTheSideLimitDecodesWithinTheCap) {
    platform::WebRequestSettings settings;
    settings.maxPictureSide = 512;
    testsupport::AllocationWatch watch;
    const platform::PictureResponse r = Decode(Jpeg(512, 512), settings);
    ASSERT_EQ(r.result, WebResult::Success) << r.error;
    EXPECT_LE(watch.total(), platform::PictureMemoryCap(settings));
    if (testsupport::AllocationWatch::installed()) {
        EXPECT_GE(watch.largest(), 512u * 512u * 4u);
    }
}

}  // namespace
