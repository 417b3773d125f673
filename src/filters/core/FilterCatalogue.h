// The filter catalogue: every filter's tag, captions, hint and what it runs.
//
// One table that the menus, the popups and ovoimg all read. ApplyFilterTag
// runs a tag's pixel work on a bitmap (the work copy of the dispatchers): the
// selection, the paste-back, undo and the prompts stay with the caller, which
// passes the prompt's answer in.
#pragma once

#include "filters/core/uFastBMP.h"
#include "imaging/bitmap/Bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace filters {

enum class FilterKind {
    Original,   // tag 0: back to the original picture (the caller's document)
    Quick,      // tags 1-15: ApplyQuickFilter
    Effect,     // tags 16-24 and 100-108: ApplyEffectFilter
    Parametric, // tags 111-123: the parametric filter dialog
};

struct FilterEntry {
    int tag;
    FilterKind kind;
    const char *submenu; // "일반", "아티스트" or "고급 필터들"; nullptr for the menu's first item
    const char *menuCaption;  // caption in the menu "필터"
    const char *popupCaption; // caption in the side panel's popup
    const char *hint;
    bool autoPopup; // also in popAutoFilter
};

// All entries in menu order (separators are not entries).
std::span<const FilterEntry> FilterCatalogue();
// Whether the menus draw a separator line just above the tag's item.
bool FilterSeparatorBefore(int tag);
// The entry of a tag, or nullptr.
const FilterEntry *FindFilter(int tag);

// Slider set-up of the parametric dialog.
struct SliderSetup {
    bool visible;
    int min, max, start, largeStep;
};
struct ParametricSetup {
    int tag;
    SliderSetup sliders[3];
    const char *info; // the dialog's information text
};
const ParametricSetup *FindParametric(int tag);

// The routine call of a parametric tag with slider positions s1..s3: the
// routines that read a source take reference -> working, the in-place ones
// change working. Returns false for other tags.
bool RunParametricFilter(int tag, const TFastBMP &reference, TFastBMP &working, int s1, int s2, int s3,
                         uint32_t seed = 0);

struct FilterArgs {
    int s1 = 0, s2 = 0, s3 = 0;       // parametric sliders
    std::optional<std::string> input; // answer to the line-frame / tile prompt; nullopt = cancelled
    uint32_t seed = 0;                // random effects
};

// Outcome of ApplyFilterTag besides the library's failure codes.
enum FilterOutcome : int {
    FILTER_APPLIED = 1,   // the bitmap holds the result: record an undo snapshot
    FILTER_NOTHING = 0,   // refused silently (tile count <= 1): no snapshot
    FILTER_NOT_PIXEL = 2, // tag 0 or unknown: not pixel work, the caller handles it
};

// Runs a tag's operation on bitmap. Library effects act inside its region;
// the own routines return a 24-bit bitmap without region (the caller pastes
// back through the selection's shape). Line frame: the input read as a whole
// number (else 5), truncated to a byte; cancel leaves the bitmap unchanged but
// counts as applied. Tile: counts <= 1 or not numbers do nothing; a count
// above the picture's smaller side is cut to it, so tiles are at least one
// pixel. Parametric tags run at full size with the sliders given.
int ApplyFilterTag(imaging::Bitmap &bitmap, int tag, const FilterArgs &args = {});

} // namespace filters
