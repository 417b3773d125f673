// The interface font of the editor and its plug-ins.
#pragma once

namespace ovo {

// Makes the application font fall back to NanumGothic (Debian's fonts-nanum)
// for the Korean texts when that font is installed; the desktop's own font
// stays first. Call once after the QApplication exists.
void ApplyKoreanUiFont();

} // namespace ovo
