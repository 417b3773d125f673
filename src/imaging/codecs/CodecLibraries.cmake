# Libraries of the codecs, linked privately into ovo_imaging.
pkg_check_modules(OVO_CODEC_LIBS REQUIRED IMPORTED_TARGET libjpeg libpng libtiff-4 exiv2 libwebp)
find_library(OVO_GIF_LIBRARY gif REQUIRED)
find_path(OVO_GIF_INCLUDE gif_lib.h REQUIRED)
target_include_directories(ovo_imaging SYSTEM PRIVATE ${OVO_GIF_INCLUDE})
target_link_libraries(ovo_imaging PRIVATE PkgConfig::OVO_CODEC_LIBS ${OVO_GIF_LIBRARY})
target_link_libraries(ovo_imaging PRIVATE ${CMAKE_DL_LIBS})

# The decoders whose libraries are large (libheif with its video codecs,
# LibRaw with lcms2) are modules that ovo_imaging loads from its own folder
# the first time such a file is read (CodecModule.h). They use nothing of
# ovo_imaging but the callbacks they are handed, so they link only their
# library; ovo_imaging depends on them so whatever uses it finds them built.
pkg_check_modules(OVO_HEIF_LIB REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(OVO_RAW_LIB REQUIRED IMPORTED_TARGET libraw_r)
function(ovo_codec_module target source library)
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/imaging/codecs/modules/${source})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  ovo_target_warnings(${target})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(NOT OVO_SANITIZE)
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  target_link_libraries(${target} PRIVATE ${library})
  add_dependencies(ovo_imaging ${target})
endfunction()
ovo_codec_module(ovo_codec_heif HeifModule.cpp PkgConfig::OVO_HEIF_LIB)
ovo_codec_module(ovo_codec_raw RawModule.cpp PkgConfig::OVO_RAW_LIB)
