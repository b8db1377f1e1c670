// The countries offered in the settings dialog with the TV standard each broadcasts in.
#include "model/NationTable.h"

namespace slidecaster {
namespace {

// Names as the settings file stores them, spelling included: files in use carry them.
constexpr std::array<NationEntry, kNationCount> kNations = { {
    { "Algeria", TvStandard::Pal },
    { "Argentina", TvStandard::Pal },
    { "Australia", TvStandard::Pal },
    { "Austria", TvStandard::Pal },
    { "Banglandesh", TvStandard::Pal },
    { "Belgium", TvStandard::Pal },
    { "Bolivia", TvStandard::Ntsc },
    { "Brazil", TvStandard::Pal },
    { "Bulgaria", TvStandard::Pal },
    { "Canada", TvStandard::Ntsc },
    { "Chile", TvStandard::Ntsc },
    { "China", TvStandard::Pal },
    { "Colombia", TvStandard::Ntsc },
    { "Congo", TvStandard::Pal },
    { "CostaRica", TvStandard::Ntsc },
    { "Cuba", TvStandard::Ntsc },
    { "Cyprus", TvStandard::Pal },
    { "Denmark", TvStandard::Pal },
    { "Egypt", TvStandard::Pal },
    { "Finland", TvStandard::Pal },
    { "France", TvStandard::Pal },
    { "Germany", TvStandard::Pal },
    { "Gibraltar", TvStandard::Pal },
    { "Greece", TvStandard::Pal },
    { "Haiti", TvStandard::Ntsc },
    { "Honduras", TvStandard::Ntsc },
    { "HungKong", TvStandard::Pal },
    { "Hungry", TvStandard::Pal },
    { "Iceland", TvStandard::Pal },
    { "India", TvStandard::Pal },
    { "Indonesia", TvStandard::Pal },
    { "Irag", TvStandard::Pal },
    { "Ireland", TvStandard::Pal },
    { "Israel", TvStandard::Pal },
    { "Italy", TvStandard::Pal },
    { "Jamaica", TvStandard::Ntsc },
    { "Japan", TvStandard::Ntsc },
    { "Jordan", TvStandard::Pal },
    { "Kenya", TvStandard::Pal },
    { "North Korea", TvStandard::Pal },
    { "South Korea", TvStandard::Ntsc },
    { "Kuwait", TvStandard::Pal },
    { "Lebanon", TvStandard::Pal },
    { "Liberia", TvStandard::Pal },
    { "Libya", TvStandard::Pal },
    { "Luxembourg", TvStandard::Pal },
    { "Macau", TvStandard::Pal },
    { "Madagascar", TvStandard::Pal },
    { "Malaysia", TvStandard::Pal },
    { "Mexico", TvStandard::Ntsc },
    { "Monaco", TvStandard::Pal },
    { "Morocco", TvStandard::Pal },
    { "Netherlands", TvStandard::Pal },
    { "NewZealand", TvStandard::Pal },
    { "Niger", TvStandard::Pal },
    { "Nigeria", TvStandard::Pal },
    { "Norway", TvStandard::Pal },
    { "Pakistan", TvStandard::Pal },
    { "Panama", TvStandard::Ntsc },
    { "Paraguay", TvStandard::Pal },
    { "Peru", TvStandard::Ntsc },
    { "Philippines", TvStandard::Ntsc },
    { "Poland", TvStandard::Pal },
    { "Portugnl", TvStandard::Pal },
    { "Qatar", TvStandard::Pal },
    { "Romania", TvStandard::Pal },
    { "SandiArabia", TvStandard::Pal },
    { "Smgapore", TvStandard::Pal },
    { "Spain", TvStandard::Pal },
    { "SriLanka", TvStandard::Pal },
    { "Sudan", TvStandard::Pal },
    { "Swaden,", TvStandard::Pal },
    { "Switzerland", TvStandard::Pal },
    { "Syria", TvStandard::Pal },
    { "TaiWan,", TvStandard::Ntsc },
    { "Tanzania", TvStandard::Pal },
    { "Tnailand", TvStandard::Pal },
    { "Togo", TvStandard::Pal },
    { "Tunisia", TvStandard::Pal },
    { "Turkey,", TvStandard::Pal },
    { "U.S.A", TvStandard::Ntsc },
    { "U.S.S.R", TvStandard::Pal },
    { "UnitedKingdom,", TvStandard::Pal },
    { "Uruguay", TvStandard::Pal },
    { "Venezuela", TvStandard::Ntsc },
    { "Yugoslavie,", TvStandard::Pal },
    { "Zaire", TvStandard::Pal },
    { "Zambia,", TvStandard::Pal },
    { "Zran", TvStandard::Pal },
} };

} // namespace

// Returns a reference to the static constexpr table, so callers get the rows in the listed order,
// valid for the life of the program, without a copy.
const std::array<NationEntry, kNationCount>& NationTable()
{
    return kNations;
}

// A linear search over the table in which the first row whose name is byte-for-byte equal wins;
// there is no trimming or case folding, so a stored name that differs by case, a blank or
// punctuation gives null.
const NationEntry* FindNation(std::string_view name)
{
    for (const NationEntry& entry : kNations)
        if (entry.name == name)
            return &entry;
    // The returned pointer refers into the static table and stays valid for the life of the
    // program.
    return nullptr;
}

} // namespace slidecaster
