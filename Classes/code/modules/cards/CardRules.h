#pragma once
// The card rules the scripts and the tables share: appearances, models and
// skill names of a card, computed in C++ from the card tables and the card
// module's store, with no script state.

// The appearance of a card at a generation; -1 for a card id that is not
// composite. A card of deploy tag 2 takes its owned generation (-1 when not
// owned) instead of the one passed.
int r_GetCardGenerationUnitAppearance(int card, int generation);
// The model of the card's appearance at that star; -1 when a record is missing.
int r_GetCardUnitAppearanceByStar(int card, int star);
// Name texts of the generation's skill and of the star's active skill; "" when
// a link is missing. Valid until the string table loads again.
const char* r_GetCardGenerateSkillName(int card, int generation);
const char* r_GetCardGenerateTalentName(int card, int generation);
const char* r_GetCardStarSkillName(int card, int star);
