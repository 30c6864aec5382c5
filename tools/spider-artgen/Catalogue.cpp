/*
 * Holds the art catalogue as data: the looks of the decks, card backs, tables and maps, the lists
 * of interface pictures, and the paths their files take. Each list is built once, on the first
 * call of its accessor, and handed out by const reference. Manifest walks the same lists and path
 * functions to describe everything as one JSON object, so the names in it follow the paths by
 * construction. The position of an entry in its list is its index, and for tables and maps that
 * index is also part of the file name, so reordering a list changes what an index means.
 */
#include "Catalogue.h"

#include <cstdio>

#include "Suits.h"

namespace artgen {

// Ranks run from high to low, ace at 0 and two at 12, and a rankIndex is a position here. The ten
// is the single character "T" because these strings also end the sprite codes and the face file
// names; what the card itself shows comes from CornerText.
const char* const kRanks[13] = {"A", "K", "Q", "J", "T", "9", "8", "7", "6", "5", "4", "3", "2"};
// Manifest writes one icon entry for each size, so a size added here also needs its picture under
// icon/.
const int kIconSizes[8] = {16, 24, 32, 48, 64, 128, 256, 512};

// The corner text differs from the rank code in two cases. Positions 0 to 3 take the deck's own
// letters, so position 3 gives the Cyrillic letter of the jack in the Russian deck, and position 4
// gives "10" where kRanks has "T". The rest read straight from kRanks: 5 gives "9" and 12 gives
// "2". Expects rankIndex from 0 to 12.
std::string CornerText(const DeckStyle& deck, int rankIndex) {
    if (rankIndex <= 3) return deck.letters[rankIndex];
    if (rankIndex == 4) return "10";
    return kRanks[rankIndex];
}

// ------------------------------------------------------------------ decks
//
// Index 3 is the game's default deck until the remote configuration says
// otherwise, and decks 1 and 2 are free by default; the levels of the others
// rise with the player's progress.

namespace {

// The starting point of each deck in MakeDecks, which then overrides only what differs. A colour
// changed here therefore shows in every deck that does not set its own: the skin, for one, is
// replaced only by the vintage and modern decks.
DeckStyle ClassicBase() {
    DeckStyle d;
    const RGB red = Hex("#c4122f"), black = Hex("#1c1c1e");
    // The ink slots go hearts, diamonds, clubs, spades, so the two red suits come first.
    d.ink[0] = red;
    d.ink[1] = red;
    d.ink[2] = black;
    d.ink[3] = black;
    d.paperTop = Hex("#ffffff");
    d.paperBottom = Hex("#f3f2ed");
    d.edge = Hex("#8d8d8d");
    d.gold = Hex("#d9a62b");
    d.skin = Hex("#f4d7b5");
    d.hairDark = Hex("#3b2a20");
    d.hairLight = Hex("#c99a3e");
    d.beard = Hex("#8a5630");
    // The fields ending in Red and Black come in pairs, one for the red suits and one for the
    // black. Here the second colour contrasts with the suit: blue beside red, red beside black.
    d.secondRed = Hex("#24428f");
    d.secondBlack = Hex("#b8202f");
    d.panelRed = d.panelBlack = Hex("#fbf1da");
    return d;
}

// The order of the push_back calls sets the deck indexes: russian 0, four-colour 1, large-index 2,
// classic 3, vintage 4, modern 5. A new deck belongs at the end, since one put in earlier would
// move the default away from index 3.
std::vector<DeckStyle> MakeDecks() {
    std::vector<DeckStyle> decks;

    // Ivory cards with Cyrillic letters; the courts in painted folk dress on
    // black lacquer under arches, with fur caps and a kokoshnik.
    DeckStyle russian = ClassicBase();
    russian.folder = "russian";
    russian.name = "Russian";
    // Goes out in the manifest as it stands, as do isNeedBorder and isOldStyle; the colours, fonts
    // and court settings do not.
    russian.isRussian = true;
    russian.letters[0] = "\u0422";  // Т
    russian.letters[1] = "\u041A";  // К
    russian.letters[2] = "\u0414";  // Д
    russian.letters[3] = "\u0412";  // В
    russian.rankFont = Font::SerifBold;
    russian.indexCap = 0.15;
    russian.innerBorder = true;
    russian.ink[0] = russian.ink[1] = Hex("#b3122a");
    russian.ink[2] = russian.ink[3] = Hex("#16130f");
    russian.paperTop = Hex("#fffaf0");
    russian.paperBottom = Hex("#f3e8d2");
    russian.edge = Hex("#9c8a6a");
    russian.courts = CourtSet::Folk;
    russian.frame = CourtFrame::Arched;
    russian.costume = Costume::Flowers;
    russian.panelRed = russian.panelBlack = Hex("#17120f");
    // Goes together with the robe colours: the decks that set robeRed and robeBlack also raise
    // this flag, and the others leave all three alone.
    russian.ownRobes = true;
    russian.robeRed = Hex("#c3202c");
    russian.robeBlack = Hex("#1f6a3c");
    russian.gold = Hex("#e0ad3a");
    // The second colours are the two robe colours crossed over: red suits pair a red robe with
    // green, black suits a green robe with red. Change a robe colour and its partner here
    // together.
    russian.secondRed = Hex("#1f6a3c");
    russian.secondBlack = Hex("#c3202c");
    russian.beard = Hex("#c9913f");
    russian.hairDark = Hex("#5a3a1c");
    russian.hairLight = Hex("#8b5a2b");
    russian.unlockedAtLevel = 0;
    decks.push_back(russian);

    // Every suit its own colour, so that no suit is told from another by its
    // shape alone (players who do not see red and green apart). The corner
    // rank stands white on a plate of the suit's colour, the courts in
    // harlequin checks on a panel tinted with it.
    DeckStyle four = ClassicBase();
    four.folder = "four-colour";
    four.name = "Four colours";
    four.ink[0] = Hex("#c4122f");  // hearts red
    four.ink[1] = Hex("#1857c4");  // diamonds blue
    four.ink[2] = Hex("#17823a");  // clubs green
    four.ink[3] = Hex("#1c1c1e");  // spades black
    four.paperTop = Hex("#ffffff");
    four.paperBottom = Hex("#f2f5f9");
    four.edge = Hex("#8f98a3");
    four.index = IndexLook::Plate;
    four.indexCap = 0.135;
    four.indexSuit = 0.085;
    four.courts = CourtSet::Classic;
    four.frame = CourtFrame::Cut;
    four.costume = Costume::Checks;
    four.suitTint = 0.84;
    four.gold = Hex("#f2c230");
    four.secondRed = four.secondBlack = Hex("#ffffff");
    four.beard = Hex("#a8743e");
    four.unlockedAtLevel = 2;
    decks.push_back(four);

    // For small screens: the corner index is what shows of a covered card, so
    // it is large and beside its suit; the courts are bold, in broad stripes
    // under a heavy frame, so they read at a glance.
    DeckStyle large = ClassicBase();
    large.folder = "large-index";
    large.name = "Large index";
    large.index = IndexLook::Beside;
    // The largest corner index of all the decks that set one: 0.175 against 0.135 to 0.165
    // elsewhere.
    large.indexCap = 0.175;
    large.indexSuit = 0.142;
    large.pipSize = 0.15;
    large.pipTop = 0.31;
    large.pipColumn = 0.31;
    large.courts = CourtSet::Classic;
    large.frame = CourtFrame::Heavy;
    large.costume = Costume::Stripes;
    large.line = 1.4;
    large.headScale = 1.25;
    large.panelRed = Hex("#fde7b0");
    large.panelBlack = Hex("#d9ecf7");
    large.gold = Hex("#f0b323");
    large.secondRed = Hex("#ffffff");
    large.secondBlack = Hex("#ffffff");
    large.beard = Hex("#6b4423");
    large.unlockedAtLevel = 3;
    decks.push_back(large);

    // Only the folder, name and level are set, so this deck is ClassicBase as it stands.
    DeckStyle classic = ClassicBase();
    classic.folder = "classic";
    classic.name = "Classic";
    classic.unlockedAtLevel = 0;
    decks.push_back(classic);

    // Old cream card, serif letters, courts engraved in fine lines in a
    // double-ruled frame, the king white-bearded under an arched crown.
    DeckStyle vintage = ClassicBase();
    vintage.folder = "vintage";
    vintage.name = "Vintage";
    vintage.isOldStyle = true;
    vintage.isNeedBorder = false;
    vintage.rankFont = Font::SerifBold;
    vintage.indexCap = 0.15;
    vintage.ink[0] = vintage.ink[1] = Hex("#9e2a2b");
    vintage.ink[2] = vintage.ink[3] = Hex("#2a2420");
    vintage.paperTop = Hex("#fcf5e3");
    vintage.paperBottom = Hex("#efe3c6");
    vintage.edge = Hex("#a48d63");
    vintage.courts = CourtSet::Engraved;
    vintage.frame = CourtFrame::Ruled;
    vintage.costume = Costume::Hatching;
    vintage.line = 0.8;
    vintage.panelRed = vintage.panelBlack = Hex("#f1e4c4");
    // As in the Russian deck, the robes are coloured apart from the ink, here in muted tones that
    // suit the cream paper.
    vintage.ownRobes = true;
    vintage.robeRed = Hex("#a5443a");
    vintage.robeBlack = Hex("#3f4a58");
    vintage.gold = Hex("#c39a45");
    vintage.skin = Hex("#f1dcc0");
    vintage.secondRed = Hex("#c9b27a");
    vintage.secondBlack = Hex("#c9b27a");
    vintage.hairDark = Hex("#6e5a48");
    vintage.hairLight = Hex("#b08a4a");
    vintage.beard = Hex("#dcd8cf");
    vintage.unlockedAtLevel = 5;
    decks.push_back(vintage);

    // Flat shapes on blocks of colour, no outlines, a light sans letter.
    DeckStyle modern = ClassicBase();
    modern.folder = "modern";
    modern.name = "Modern";
    modern.rankFont = Font::Sans;
    modern.ink[0] = modern.ink[1] = Hex("#e23a4b");
    modern.ink[2] = modern.ink[3] = Hex("#1f2937");
    modern.paperTop = Hex("#ffffff");
    modern.paperBottom = Hex("#f7f8fa");
    modern.edge = Hex("#aab0b8");
    modern.indexCap = 0.165;
    modern.indexSuit = 0.09;
    modern.pipSize = 0.16;
    modern.courts = CourtSet::Flat;
    modern.frame = CourtFrame::Block;
    modern.costume = Costume::Chevrons;
    // Zero means no outline at all, on the same scale as the fine 0.8 of the vintage deck and the
    // bold 1.4 of the large-index one.
    modern.line = 0;
    modern.panelRed = Hex("#f4a261");
    modern.panelBlack = Hex("#2a9d8f");
    modern.ownRobes = true;
    modern.robeRed = Hex("#e23a4b");
    modern.robeBlack = Hex("#264653");
    modern.gold = Hex("#f2c14e");
    modern.skin = Hex("#f6d2b0");
    modern.secondRed = Hex("#ffffff");
    modern.secondBlack = Hex("#ffffff");
    modern.hairDark = Hex("#1f2937");
    modern.hairLight = Hex("#e9c46a");
    modern.beard = Hex("#b86b2e");
    modern.unlockedAtLevel = 8;
    decks.push_back(modern);

    return decks;
}

}  // namespace

// Tells the family of a suit, not the ink it is printed in: diamonds count as red even in the
// four-colour deck, where their ink is blue.
bool IsRed(Suit s) { return s == Suit::Hearts || s == Suit::Diamonds; }

namespace {

// ------------------------------------------------------------------ backs
//
// Back 3 is the default; backs 1 and 2 are free by default.

std::vector<BackStyle> MakeBacks() {
    // Each row is filled by position: file name, shown name, unlock level, pattern, then three
    // colours. The file name becomes part of the path, so changing it renames the picture, while
    // the shown name can change freely. Royal blue must stay fourth to remain back 3.
    return {
        {"crimson-lattice", "Crimson lattice", 4, BackPattern::Lattice, Hex("#a3182b"), Hex("#e8c6a0"),
         Hex("#f4e3c8")},
        {"highland", "Highland", 2, BackPattern::Tartan, Hex("#1f5a3a"), Hex("#c9a94a"), Hex("#f0e6c8")},
        {"ocean-scales", "Ocean scales", 3, BackPattern::Scales, Hex("#1d4f7a"), Hex("#8fc1e3"),
         Hex("#dcecf7")},
        {"royal-blue", "Royal blue", 0, BackPattern::Medallion, Hex("#1f3f8f"), Hex("#c7d3f0"),
         Hex("#e9eefb")},
        {"spider-web", "Spider web", 6, BackPattern::Web, Hex("#23262d"), Hex("#d4b15a"), Hex("#e8d7a6")},
        {"amethyst", "Amethyst", 9, BackPattern::Hexagons, Hex("#4f2c73"), Hex("#c9b3e6"), Hex("#ece2f7")},
        {"sunburst", "Sunburst", 12, BackPattern::Rays, Hex("#0f6b68"), Hex("#9fe0d6"), Hex("#e0f5f1")},
        {"art-deco", "Art deco", 15, BackPattern::Deco, Hex("#15161a"), Hex("#d6b25e"), Hex("#eedca8")},
    };
}

// ------------------------------------------------------------------ tables
//
// Background 17 is the default; 1, 2 and 25 are free by default.

std::vector<TableStyle> MakeTables() {
    using P = TablePattern;
    // Rows hold the name, two colours, pattern, isDark and unlock level. Tables have no file name
    // of their own: the position goes into the path, so a row inserted at the top would turn
    // "Emerald felt" from 00 into 01 and rename every picture after it. Append new tables after
    // "Royal felt", which is 25. The isDark flag is set by hand, not worked out from the colours,
    // so check it when they change.
    return {
        {"Emerald felt", Hex("#23864f"), Hex("#0d4427"), P::Felt, true, 2},
        {"Ocean felt", Hex("#2a6f9e"), Hex("#123552"), P::Felt, true, 1},
        {"Burgundy felt", Hex("#8a2a36"), Hex("#3f0f17"), P::Felt, true, 1},
        {"Sand linen", Hex("#e3d3b0"), Hex("#b8a47c"), P::Linen, false, 3},
        {"Slate", Hex("#56626e"), Hex("#2a3139"), P::Diagonal, true, 3},
        {"Mint", Hex("#b6dfc5"), Hex("#80b596"), P::Dots, false, 4},
        {"Sky", Hex("#b8d6ee"), Hex("#7fa7cc"), P::Waves, false, 4},
        {"Lavender", Hex("#c7bce2"), Hex("#9486bb"), P::Lattice, false, 5},
        {"Charcoal", Hex("#383b41"), Hex("#17181b"), P::Hexagons, true, 5},
        {"Lagoon", Hex("#24817b"), Hex("#0e3f3c"), P::Waves, true, 6},
        {"Ivory", Hex("#f2ebda"), Hex("#cfc3a6"), P::Quatrefoil, false, 6},
        {"Rose", Hex("#ecc3ca"), Hex("#c48e98"), P::Dots, false, 7},
        {"Night sky", Hex("#243760"), Hex("#0c1426"), P::Stars, true, 7},
        {"Olive", Hex("#76853f"), Hex("#3a431c"), P::Stripes, true, 8},
        {"Pearl", Hex("#dde0e4"), Hex("#aeb4bc"), P::Grid, false, 8},
        {"Amber", Hex("#dca35a"), Hex("#a8702f"), P::Linen, false, 9},
        {"Forest", Hex("#2d5e37"), Hex("#112a16"), P::Diagonal, true, 9},
        {"Classic green", Hex("#2f8a55"), Hex("#10482a"), P::Felt, true, 0},
        {"Walnut", Hex("#8d5d3a"), Hex("#4a2c17"), P::Wood, true, 10},
        {"Plum", Hex("#5b3360"), Hex("#26122a"), P::Lattice, true, 10},
        {"Peach", Hex("#f3d0b2"), Hex("#d49f7a"), P::Waves, false, 11},
        {"Ice", Hex("#e5f1f5"), Hex("#b3cdd8"), P::Hexagons, false, 12},
        {"Midnight web", Hex("#1f2a36"), Hex("#090d12"), P::Web, true, 13},
        {"Sage", Hex("#c3cfb1"), Hex("#93a37d"), P::Linen, false, 14},
        {"Coral", Hex("#e48b7e"), Hex("#b45a4f"), P::Quatrefoil, false, 15},
        {"Royal felt", Hex("#2f58b0"), Hex("#132a5c"), P::Felt, true, 2},
    };
}

}  // namespace

// The function-local static is built on the first call and lives until the program ends, so
// references to the list or its entries stay valid, and other static data may use it whatever the
// order of initialization. The three accessors below work the same way.
const std::vector<DeckStyle>& Decks() {
    static const std::vector<DeckStyle> decks = MakeDecks();
    return decks;
}

const std::vector<BackStyle>& Backs() {
    static const std::vector<BackStyle> backs = MakeBacks();
    return backs;
}

const std::vector<TableStyle>& Tables() {
    static const std::vector<TableStyle> tables = MakeTables();
    return tables;
}

// As with the tables, the position names the file: Meadow is 0 and Autumn is 3.
const std::vector<MapStyle>& Maps() {
    static const std::vector<MapStyle> maps = {{"Meadow", MapTheme::Meadow},
                                               {"Coast", MapTheme::Coast},
                                               {"Winter", MapTheme::Winter},
                                               {"Autumn", MapTheme::Autumn}};
    return maps;
}

// Each row has the key used in the manifest, the file name under ui/, and the width and height in
// pixels. At twice the canvas size, btnMidBorder at 640 by 180 covers 320 by 90. The placeholder
// takes the card constants instead, so it keeps the size of a card when they change.
const std::vector<UiPicture>& SharedPictures() {
    // Drawn at twice the size they take on the canvas.
    static const std::vector<UiPicture> list = {
        {"btnMidBorder", "btn-mid.png", 640, 180},
        {"btnSquareBorder", "btn-square.png", 200, 200},
        {"btnLongBorder", "btn-long.png", 1200, 180},
        {"dialogFrameSprite", "dialog-frame.png", 1200, 800},
        {"dialogBtnSprite", "dialog-button.png", 440, 140},
        {"_dialogHeaderSprite", "dialog-header.png", 1160, 150},
        {"_placeHolderBorder", "placeholder.png", kCardWidth, kCardHeight},
        {"_IndicatorSprite", "indicator.png", 96, 96},
        {"xpBorder", "xp-border.png", 800, 80},
    };
    return list;
}

// Same row layout as the shared pictures, but Manifest writes these as a list of name and sprite
// pairs rather than as an object keyed by name.
const std::vector<UiPicture>& ButtonPictures() {
    static const std::vector<UiPicture> list = {
        {"Exit", "btn-exit.png", 160, 160},
        {"Reset", "btn-reset.png", 160, 160},
        {"_SettingsCommon", "btn-settings-common.png", 160, 160},
        {"_SettingsBoard", "btn-settings-board.png", 160, 160},
        {"_SettingsGame", "btn-settings-game.png", 160, 160},
    };
    return list;
}

// The code is the suit's letter followed by an entry of kRanks, so a ten ends in "T", not "10".
// The path is relative to the art folder, like those of the functions below.
std::string FacePath(const DeckStyle& deck, const std::string& code) {
    return "decks/" + deck.folder + "/" + code + ".png";
}
std::string BackPath(const BackStyle& back) { return "backs/" + back.file + ".png"; }

// The index is padded to two digits: 3 in portrait gives "backgrounds/03-portrait.png" and 17 in
// landscape "backgrounds/17-landscape.png". Even the longest int needs under 40 characters, so the
// buffer of 64 never cuts the name.
std::string BackgroundPath(int index, bool portrait) {
    char name[64];
    std::snprintf(name, sizeof name, "backgrounds/%02d-%s.png", index, portrait ? "portrait" : "landscape");
    return name;
}

// Unlike the backgrounds, the index is not padded: map 0 in portrait is "maps/0-portrait.png".
std::string MapPath(int index, bool portrait) {
    char name[64];
    std::snprintf(name, sizeof name, "maps/%d-%s.png", index, portrait ? "portrait" : "landscape");
    return name;
}

namespace {
// The catalogue names pictures as the game's engine does: by their path under
// the art folder without the ".png".
std::string PictureName(const std::string& path) {
    // "ui/btn-mid.png" becomes "ui/btn-mid". A path without the ending, or one that is nothing but
    // ".png", comes back unchanged, so the result is empty only for an empty path.
    return path.size() > 4 && path.ends_with(".png") ? path.substr(0, path.size() - 4) : path;
}
}  // namespace

// Builds the whole description in memory and returns it; writing it out is left to the caller. The
// key names are what a reader of the manifest looks up, so renaming one here breaks that reader.
nlohmann::json Manifest() {
    using nlohmann::json;
    json m;
    m["format"] = 1;
    // PictureName strips this ending from the sprite names, so a reader gets the file by adding it
    // back.
    m["pictureExtension"] = ".png";
    // Two plain numbers in braces become a JSON array, width first. The braces further down become
    // objects because each of their elements is a pair that starts with a string.
    m["cardSize"] = {kCardWidth, kCardHeight};
    m["mainFont"] = "DejaVuSans";

    // Created as an array explicitly, so that an empty list would come out as [] and not as null.
    // The other lists do the same.
    json decks = json::array();
    // The order here does not show in the result: nlohmann::json keeps the keys of an object
    // sorted.
    const Suit suits[] = {Suit::Spades, Suit::Hearts, Suit::Diamonds, Suit::Clubs};
    for (const DeckStyle& d : Decks()) {
        json sprites = json::object();
        for (Suit s : suits)
            for (const char* rank : kRanks) {
                // The same code serves as key and as file name, giving 4 times 13, or 52, sprites
                // for each deck.
                const std::string code = std::string(SuitLetter(s)) + rank;
                sprites[code] = PictureName(FacePath(d, code));
            }
        decks.push_back({{"name", d.name},
                         {"isRussian", d.isRussian},
                         {"isNeedBorder", d.isNeedBorder},
                         {"isOldStyle", d.isOldStyle},
                         {"unlockedAtLevel", d.unlockedAtLevel},
                         {"sprites", sprites}});
    }
    m["decks"] = decks;

    json backs = json::array();
    for (const BackStyle& b : Backs())
        backs.push_back(
            {{"name", b.name}, {"sprite", PictureName(BackPath(b))}, {"unlockedAtLevel", b.unlockedAtLevel}});
    m["backs"] = backs;

    // The list position is used both for the place in the array and for the number in the two file
    // names, which keeps them in step. One table gives two pictures, one for each orientation.
    json backgrounds = json::array();
    for (size_t i = 0; i < Tables().size(); ++i) {
        const TableStyle& t = Tables()[i];
        backgrounds.push_back({{"name", t.name},
                               {"VerticalSprite", PictureName(BackgroundPath(static_cast<int>(i), true))},
                               {"HorizontalSprite", PictureName(BackgroundPath(static_cast<int>(i), false))},
                               {"isDark", t.isDark},
                               {"unlockedAtLevel", t.unlockedAtLevel}});
    }
    m["backgrounds"] = backgrounds;

    // Every map is written as light and open from level 0; these two values are fixed here and not
    // read from the list.
    json maps = json::array();
    for (size_t i = 0; i < Maps().size(); ++i)
        maps.push_back({{"name", Maps()[i].name},
                        {"VerticalSprite", PictureName(MapPath(static_cast<int>(i), true))},
                        {"HorizontalSprite", PictureName(MapPath(static_cast<int>(i), false))},
                        {"isDark", false},
                        {"unlockedAtLevel", 0}});
    m["maps"] = maps;

    json buttons = json::array();
    for (const UiPicture& p : ButtonPictures())
        buttons.push_back({{"name", p.key}, {"sprite", PictureName("ui/" + p.file)}});
    m["btnSprites"] = buttons;

    // An object this time, so each picture is found directly by its key; a key given twice in
    // SharedPictures would leave only the later file.
    json shared = json::object();
    for (const UiPicture& p : SharedPictures()) shared[p.key] = PictureName("ui/" + p.file);
    m["shared"] = shared;

    // These names are put together without ".png" from the start, so they do not pass through
    // PictureName: size 16 gives "icon/spider-16".
    json icons = json::array();
    for (int size : kIconSizes)
        icons.push_back({{"size", size}, {"sprite", "icon/spider-" + std::to_string(size)}});
    m["icons"] = icons;
    return m;
}

}  // namespace artgen
