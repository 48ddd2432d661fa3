# SPDX-License-Identifier: MIT
# Text layouts and images kept between paints, below the data object and the panel.
list(APPEND WDV_MODULE_SOURCES
  text/CTextImageCache.h
  text/CTextImageCache.cpp
  text/CLruCache.h
  text/CGlyphTable.h
  text/CGlyphTable.cpp
  text/CGlyphAtlas.h
  text/CGlyphAtlas.cpp
  text/CGlyphRunCache.h
  text/CGlyphRunCache.cpp
)
