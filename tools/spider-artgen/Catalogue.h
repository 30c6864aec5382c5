#pragma once
// What the generator draws: the deck designs, card backs, table backgrounds,
// map pictures and interface pictures, each with its file name and, for the
// pictures the player chooses, the level from which it may be chosen. The
// manifest written beside the pictures is made from these tables, so the
// game's catalogue and the files can never disagree.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Paint.h"
#include "Suits.h"

namespace artgen {

// Card pictures are drawn at twice the size a card takes on the landscape
// table (84 x 118 canvas units shown at 1.25, i.e. 105 x 147.5 on a 1280 x 720
// canvas), so they stay sharp on screens up to twice that density.
constexpr int kCardWidth = 210;
constexpr int kCardHeight = 295;

// The rank letters in the game's rank order.
extern const char* const kRanks[13];

// How a deck draws its court cards and corners, so that every deck is its own
// at a glance, even at the size a card takes on a phone's table.
enum class CourtFrame {
    Rounded,  // a rounded panel, a line in the suit's ink and a gold rule inside
    Ruled,    // square corners, a double rule and a dot in each corner
    Cut,      // corners cut off, a heavy line in the suit's colour
    Heavy,    // square corners and one thick line of ink
    Block,    // no line: a block of solid colour with rounded corners
    Arched    // both ends round as an arch, a gold border on black lacquer
};
enum class Costume {
    Studs,     // a gold front band with studs
    Hatching,  // engraved lines across the robe
    Checks,    // a harlequin of diamonds
    Stripes,   // broad upright stripes
    Chevrons,  // flat colour bands in steps
    Flowers    // painted flowers in gold and red
};
// The headgear and what the figures hold: K crown and sceptre, Q diadem and
// rose, J feathered cap and halberd (Classic); K arched crown and sword, Q
// veiled crown and fan, J plumed beret and axe (Engraved); K fur cap and orb,
// Q kokoshnik and sprig, J fur hat and axe (Folk); simple shapes (Flat).
enum class CourtSet { Classic, Engraved, Folk, Flat };
enum class IndexLook {
    Under,   // the rank over the suit sign
    Beside,  // rank and suit side by side along the top
    Plate    // the rank light on a plate of the suit's colour, the sign under it
};

struct DeckStyle {
    std::string folder;  // under decks/
    std::string name;
    bool isRussian = false;
    bool isNeedBorder = true;
    bool isOldStyle = false;
    int unlockedAtLevel = 0;

    RGB ink[4];  // hearts, diamonds, clubs, spades
    RGB paperTop, paperBottom, edge;
    bool innerBorder = false;  // a thin gold and ink rule round the inside of every card
    Font rankFont = Font::SansBold;
    IndexLook index = IndexLook::Under;
    double indexCap = 0.14;    // capital height of the corner rank, share of card height
    double indexSuit = 0.095;  // height of the corner suit sign, share of card height
    double pipSize = 0.17;     // pip height, share of card width
    double pipTop = 0.265;     // centre of the top pip row, share of card height
    double pipColumn = 0.33;   // centre of the left pip column, share of card width
    // Corner letters of the ace, king, queen and jack.
    const char* letters[4] = {"A", "K", "Q", "J"};

    // The court cards.
    CourtSet courts = CourtSet::Classic;
    CourtFrame frame = CourtFrame::Rounded;
    Costume costume = Costume::Studs;
    double line = 1.0;  // weight of the figures' outlines (0: none)
    // How large the heads are drawn: above 1 a bust, head and shoulders, for
    // courts that must read on a small panel.
    double headScale = 1.0;
    // The panel behind the figures: a colour of its own for red and for black
    // suits, or (suitTint > 0) the suit's ink that far towards white.
    RGB panelRed, panelBlack;
    double suitTint = 0;
    // The robes: the suit's ink unless a colour is given for red and black suits.
    bool ownRobes = false;
    RGB robeRed, robeBlack;
    RGB gold, skin, hairDark, hairLight, beard, secondRed, secondBlack;
};

bool IsRed(Suit s);

// The text on the corner for a rank letter (the ten is written 10).
std::string CornerText(const DeckStyle& deck, int rankIndex);

enum class BackPattern { Lattice, Tartan, Scales, Medallion, Web, Hexagons, Rays, Deco };

struct BackStyle {
    std::string file;  // under backs/
    std::string name;
    int unlockedAtLevel = 0;
    BackPattern pattern;
    RGB base, ink, trim;
};

enum class TablePattern {
    Felt,
    Linen,
    Diagonal,
    Dots,
    Waves,
    Lattice,
    Hexagons,
    Quatrefoil,
    Stars,
    Stripes,
    Grid,
    Wood,
    Web
};

struct TableStyle {
    std::string name;
    RGB centre, edge;
    TablePattern pattern;
    bool isDark = false;
    int unlockedAtLevel = 0;
};

enum class MapTheme { Meadow, Coast, Winter, Autumn };

struct MapStyle {
    std::string name;
    MapTheme theme;
};

const std::vector<DeckStyle>& Decks();
const std::vector<BackStyle>& Backs();
const std::vector<TableStyle>& Tables();  // the backgrounds, in index order
const std::vector<MapStyle>& Maps();

// Portrait and landscape canvas sizes of the backgrounds and maps.
constexpr int kPortraitW = 720, kPortraitH = 1280;
constexpr int kLandscapeW = 1280, kLandscapeH = 720;

// The shared interface pictures (by the catalogue's field names) and the named
// button pictures.
struct UiPicture {
    std::string key;
    std::string file;  // under ui/
    int width, height;
};
const std::vector<UiPicture>& SharedPictures();
const std::vector<UiPicture>& ButtonPictures();

// Application icon sizes.
extern const int kIconSizes[8];

// Paths relative to the art folder.
std::string FacePath(const DeckStyle& deck, const std::string& code);
std::string BackPath(const BackStyle& back);
std::string BackgroundPath(int index, bool portrait);
std::string MapPath(int index, bool portrait);

// The manifest of everything listed above.
nlohmann::json Manifest();

}  // namespace artgen
