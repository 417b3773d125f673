# Libraries of the codecs, linked privately into ovo_imaging.
pkg_check_modules(OVO_CODEC_LIBS REQUIRED IMPORTED_TARGET libjpeg libpng libtiff-4 exiv2 libraw_r libheif libwebp)
find_library(OVO_GIF_LIBRARY gif REQUIRED)
find_path(OVO_GIF_INCLUDE gif_lib.h REQUIRED)
target_include_directories(ovo_imaging SYSTEM PRIVATE ${OVO_GIF_INCLUDE})
target_link_libraries(ovo_imaging PRIVATE PkgConfig::OVO_CODEC_LIBS ${OVO_GIF_LIBRARY})
