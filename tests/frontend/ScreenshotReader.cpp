// stb_image for reading back the screenshots these tests take: our own PNGs, never a download
// (the game decodes those with libpng and libjpeg-turbo).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
