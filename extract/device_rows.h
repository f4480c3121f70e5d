// The device list: one row per device profile, its index the profile's
// number (extract.h). The window shows these names in its device list, the
// command line in its help and notices; UTF-8.
#pragma once

#include <array>
#include <string_view>

namespace extract {

inline constexpr std::array<std::string_view, 7> kDeviceRowNames = {
    "Velmor TX series (TX toolbox / テキスト付きPDF)",
    "Velmor Plateo series (Plateo toolbox / テキスト付きPDF)",
    "Velmor Color Stratos series (STC / Relay-サーチャブルPDF)",
    "Velmor Paperline PKシリーズ (GrabClear 3.0 / OCR PDF)",
    "Harvel DeskLink Pro Ver.2(透明文字付きPDF)",
    "その他の機種・OCRソフト (汎用テキスト抽出)",
    "文字情報のないスキャンPDF (文字認識 OCR)",
};

}  // namespace extract
