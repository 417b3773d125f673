# Libraries of the codecs, linked privately into ovo_imaging.
pkg_check_modules(OVO_CODEC_LIBS REQUIRED IMPORTED_TARGET libjpeg libpng libtiff-4 exiv2)
target_link_libraries(ovo_imaging PRIVATE PkgConfig::OVO_CODEC_LIBS)
