#include <array>
#include <functional>
#include "ads/AdManager.hpp"
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Button.hpp"
#include "platform/Label.hpp"
#include "platform/Slider.hpp"
#include "platform/SpriteRenderer.hpp"
#include "player/DragDrop2D.hpp"
#include "player/IsleButton.hpp"
#include "player/Player.hpp"
#include "player/TurnTimer.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/Scenes.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

using namespace scenekit;

// The table on a 20:9 landscape screen: the camera shows x in [-11.1, 11.1] and y in [-5, 5].
// Seat 0 (the human) sits at the bottom with the rack, seat 1 on the right, seat 2 at the top, seat 3
// on the left; each seat's discards lie beside its name, and the human takes from seat 3's spot, left
// of the rack, and discards right of it.
//
// A meld's tiles lie 0.615 apart along it and melds 0.75 apart, and the middle pile and the
// indicator lie at (1.1, 0) and (2.9, 0). Each seat's meld area stays clear of every widget, spot,
// the pile, the rack and the view's margin for seven melds over these tile steps from the seat's
// meld origin, with their lay-off buttons one step beyond both ends (negative steps are tiles laid
// before the opened first tile):
// - seat 0 runs right and stacks up, above the rack and left of the pile: steps -5 to 8;
// - seat 2 runs left and stacks down from the top edge, left of the pile: steps -4 to 9;
// - seat 1 runs up the right edge and seat 3 down the left edge, stacking inward: steps -4 to 7,
//   all the height above the discard spots beside the rack.
// Seven melds on every seat cannot all lie apart: the rows of seats 0 and 2 meet in the middle once
// they hold ten melds between them, and their long runs reach into seat 3's inner columns.
namespace {

// Tiles are drawn kTileSize on the rack and 3/4 of that on the table. A piece on a rack slot has
// the scale kRackScale (a joker won back by a swap gets it too), so the template carries that scale
// with a sprite sized up to match. The meld layout scales that sprite, so its factors are set for
// 3/4 of the rack's size and for the tile and meld steps above.
const Vector2 kTileSize{0.8f, 1.1f};
constexpr float kRackScale = 0.9f;
const Vector2 kPieceSize{kTileSize.x / kRackScale, kTileSize.y / kRackScale};
constexpr float kTableTileRatio = 0.75f, kMeldTileStep = 0.615f, kMeldStep = 0.75f;
const float kSlotStep = 0.85f;
const float kRackRowY[2] = {-3.1f, -4.25f};

const Color kRackColor{0.45f, 0.28f, 0.14f, 1};
const Color kSlotColor{0.55f, 0.36f, 0.2f, 1};
const Color kSpotColor{0.1f, 0.45f, 0.25f, 1};
const Color kMarkerColor{1.0f, 0.85f, 0.2f, 1};
const Color kSoftWhite{0.95f, 0.95f, 0.9f, 1};
// Buttons lie nearer the viewer than every piece, a lifted one included, and the warning panels
// nearer still, so that a press on a widget never reaches a tile beneath it.
const float kButtonDepth = -2.5f;
// A lay-off sub-button fills the gap of one tile step beyond a meld's end tile without covering it.
const Vector2 kSubButtonSize{0.58f, 0.58f};

const std::array<const char*, 16> kBotNames = {"Ahmet", "Ayşe",  "Mehmet", "Zeynep", "Mustafa", "Elif",
                                               "Emre",  "Gül",   "Hakan",  "Derya",  "Burak",   "Şule",
                                               "Cem",   "Özlem", "Murat",  "İpek"};

std::vector<Sprite> TileFaces() {
    const char* colors[] = {"Black", "Blue", "Red", "Yellow"};
    std::vector<Sprite> faces;
    for (int c = 0; c < 4; ++c)
        for (int n = 1; n <= 13; ++n)
            faces.push_back(Sprite{std::string(colors[c]) + std::to_string(n), Sprite::Kind::TileFace, c, n});
    faces.push_back(Sprite{"FakeOkey", Sprite::Kind::FalseJoker});
    return faces;
}

GameObject& TileTemplate(Scene& scene) {
    GameObject& t = scene.CreateTemplate("Piece");
    t.transform.localScale = {kRackScale, kRackScale, kRackScale};
    auto& sprite = t.AddComponent<SpriteRenderer>();
    sprite.size = kPieceSize;
    t.AddComponent<PieceHandler>();
    auto& drag = t.AddComponent<DragDrop2D>();
    drag.istakaDestinationTag = "IstakaDestination";
    drag.passDestinationTag = "PassDestination";
    drag.midDestinationTag = "MidDestination";
    t.AddComponent<BoxCollider2D>(kPieceSize);
    return t;
}

GameObject& FaceDownTile(Scene& scene, const std::string& name, Vector3 position) {
    GameObject& o = Place(scene, name, position);
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite{"TileBack", Sprite::Kind::TileBack};
    sprite.size = kTileSize;
    return o;
}

// A discard spot: a collider in front of the discards it hides, drawn as a mat behind them.
GameObject& DiscardSpot(Scene& scene, int seat, Vector3 position, float matDepth) {
    const Vector2 size{1.0f, 1.15f};
    AddBox(scene, "SpotMat" + std::to_string(seat), {position.x, position.y, matDepth}, size, kSpotColor);
    GameObject& spot = Place(scene, "PassDestination" + std::to_string(seat), position);
    spot.AddComponent<PassDestination>();
    spot.AddComponent<BoxCollider2D>(size);
    return spot;
}

Slider& TurnSlider(Scene& scene, int seat, Vector3 position, float seconds, std::vector<GameObject*>& sliders) {
    GameObject& o = Place(scene, "TurnSlider" + std::to_string(seat), position);
    auto& slider = o.AddComponent<Slider>();
    slider.maxValue = seconds;
    slider.SetValue(seconds);
    slider.size = {1.4f, 0.12f};
    sliders.push_back(&o);
    return slider;
}

GameObject& WarningPanel(Scene& scene, const std::string& name, Vector3 position, const std::string& message,
                         std::function<void()> onClose) {
    GameObject& panel = AddPanel(scene, name, position, {4.4f, 1.9f});
    GameObject& text = AddLabel(scene, name + "Text", position + Vector3{0, 0.4f, -0.01f}, message, 0.38f);
    text.SetParent(&panel);
    GameObject& close = AddButton(scene, name + "Close", position + Vector3{0, -0.45f, -0.01f}, "Tamam");
    close.SetParent(&panel);
    close.GetComponent<Button>()->onClick = std::move(onClose);
    panel.SetActive(false);
    return panel;
}

}  // namespace

void BuildSampleScene(Scene& scene, const SceneSettings& settings) {
    AddCamera(scene);

    // The match object comes first, so that it is set up before anything reads it.
    GameObject& matchObject = Place(scene, "DontDestroy", {0, 0, 0});
    auto& match = matchObject.AddComponent<DontDestroy>();
    match.allNames.assign(kBotNames.begin(), kBotNames.end());

    // The table set-up must start before the bots, which read the dealt tiles.
    GameObject& managers = Place(scene, "GameManager", {0, 0, 0});
    auto& game = managers.AddComponent<GameManager>();
    auto& open = managers.AddComponent<OpenManager>();
    auto& turns = managers.AddComponent<TurnSystem>();
    open.scaleMultiplier = kTableTileRatio * kRackScale;
    open.sidePositionOffset = kMeldTileStep / open.scaleMultiplier;
    open.upPositionOffset = kMeldStep / open.scaleMultiplier;
    open.firstTileSums.assign(4, 0);
    open.tileSums.assign(4, 0);

    game.pieces = TileFaces();
    game.okeyCover = Sprite{"Okey", Sprite::Kind::Joker};
    game.tileTemplate = &TileTemplate(scene);

    // Where each seat's things go: its meld origin and the meld direction's angle; its card, a
    // column of its name (the human's caption), total and turn slider; its lay-off button with
    // its opening value under it; its discard spot. Seat 2's card sits right of its melds and
    // seat 1's left of its own, above the pile; seat 3's under its melds, the human's right of its
    // discard spot.
    struct SeatPlaces {
        Vector3 meldOrigin;
        float meldAngle;
        Vector3 card, layOff, openValue, spot;
    };
    const SeatPlaces seats[4] = {
        {{-5.225f, -1.94f, -0.2f}, 0, {7.63f, -4.42f, 0}, {8.9f, -4.05f, 0}, {8.9f, -4.6f, 0}, {6.35f, -4.3f, 0}},
        {{10.5875f, -0.33f, -0.2f}, 90, {4.8f, 2.0f, 0}, {3.3f, 2.25f, 0}, {3.3f, 1.7f, 0}, {1.85f, 2.0f, 0}},
        {{-2.765f, 4.4875f, -0.2f}, 180, {2.2f, 3.6f, 0}, {3.85f, 3.85f, 0}, {3.85f, 3.3f, 0}, {5.05f, 3.6f, 0}},
        {{-10.5875f, 1.52f, -0.2f}, 270, {-7.72f, -4.42f, 0}, {-9.05f, -4.05f, 0}, {-9.05f, -4.6f, 0}, {-6.35f, -4.3f, 0}},
    };
    const Vector3 kNameAbove{0, 0.44f, 0}, kSliderBelow{0, -0.34f, 0};

    // The rack: two rows of 13 slots along the bottom.
    AddBox(scene, "Rack", {0, -3.67f, 1.0f}, {kSlotStep * 13 + 0.2f, 2.42f}, kRackColor);
    for (int i = 0; i < 26; ++i) {
        float x = (static_cast<float>(i % 13) - 6.0f) * kSlotStep;
        GameObject& slot = AddBox(scene, "IstakaDestination" + std::to_string(i), {x, kRackRowY[i / 13], 0},
                                  {kSlotStep - 0.05f, 1.12f}, kSlotColor);
        slot.tag = "IstakaDestination";
        slot.AddComponent<IstakaDestination>();
        slot.AddComponent<BoxCollider2D>(Vector2{kSlotStep, 1.15f});
        game.istakaDestinations.push_back(&slot);
    }

    // Discard spots. The human's discards lie 2 units behind the spot, a bot's 0.15.
    GameObject* spots[4];
    for (int seat = 0; seat < 4; ++seat) spots[seat] = &DiscardSpot(scene, seat, seats[seat].spot, seat == 0 ? 3.0f : 1.0f);
    spots[0]->tag = "PassDestination";
    game.preDest = spots[3];
    turns.prePassDest = spots[3];

    // The middle pile under its cover, the drop target behind it, and the indicator beside it.
    game.midCover = &FaceDownTile(scene, "MidCover", {1.1f, 0, -0.5f});
    game.midCover->AddComponent<BoxCollider2D>(kTileSize);
    GameObject& midTarget = Place(scene, "MidDestination", {1.1f, 0, 0.5f});
    midTarget.tag = "MidDestination";
    midTarget.AddComponent<BoxCollider2D>(kTileSize);
    GameObject& indicatorGuard = Place(scene, "IndicatorGuard", {2.9f, 0, -0.5f});
    indicatorGuard.AddComponent<BoxCollider2D>(kTileSize);
    AddBox(scene, "PileMat", {2.0f, 0, 1.0f}, {2.8f, 1.4f}, kSpotColor);

    // Seats; a bot's discard sets off from its name and its draw ends there.
    GameObject& human = Place(scene, "Player", {0, -2.3f, 0});
    human.tag = "Player";
    auto& player = human.AddComponent<Player>();
    player.passDestination = spots[0];
    human.AddComponent<TurnTimer>().turnSeconds = settings.turnTimeout;
    turns.players.push_back(&human);
    for (int seat = 1; seat < 4; ++seat) {
        GameObject& seatObject = Place(scene, "Bot" + std::to_string(seat), seats[seat].card + kNameAbove);
        seatObject.tag = "Bot";
        auto& bot = seatObject.AddComponent<Bot>();
        bot.botLevel = seat;
        bot.passDestination = &spots[seat]->transform;
        bot.preDestination = spots[seat - 1];
        GameObject& cover = FaceDownTile(scene, "DrawCover" + std::to_string(seat), {0, 0, -1.0f});
        cover.SetActive(false);
        bot.drawCover = &cover.transform;
        turns.players.push_back(&seatObject);
        player.bots[seat - 1] = &seatObject;
    }

    // Labels: names, totals, the hand and the pile count.
    AddLabel(scene, "YouCaption", seats[0].card + kNameAbove, "Sen", 0.36f, kSoftWhite);
    for (int seat = 0; seat < 4; ++seat)
        game.texts[seat] = &AddLabel(scene, "Score" + std::to_string(seat), seats[seat].card, "0", 0.36f, kMarkerColor);
    for (int seat = 1; seat < 4; ++seat)
        game.names[seat - 1] = &AddLabel(scene, "Name" + std::to_string(seat), seats[seat].card + kNameAbove, "", 0.34f, kSoftWhite);
    game.gameCountUI = &AddLabel(scene, "GameCount", {3.1f, 4.6f, 0}, "", 0.4f, kSoftWhite);
    game.remainingTileCountUI = &AddLabel(scene, "RemainingTiles", {1.1f, -0.95f, 0}, "", 0.36f, kSoftWhite);

    // Turn sliders in seat order, and the human's turn marker along the rack's top edge.
    for (int seat = 0; seat < 4; ++seat)
        TurnSlider(scene, seat, seats[seat].card + kSliderBelow, settings.turnTimeout, turns.sliderObj);
    turns.playerPassSpriteObj = &AddBox(scene, "PlayerPassSprite", {0, -2.52f, 0.9f}, {kSlotStep * 13, 0.08f}, kMarkerColor);

    // Meld origins and opening values.
    for (int seat = 0; seat < 4; ++seat) {
        GameObject& origin = Place(scene, "OpenTilePoint" + std::to_string(seat), seats[seat].meldOrigin);
        origin.transform.SetEulerAngles(0, 0, seats[seat].meldAngle);
        open.openTilePoints[seat] = &origin.transform;
        open.texts[seat] = &AddLabel(scene, "OpenValue" + std::to_string(seat), seats[seat].openValue, "", 0.34f, kMarkerColor);
    }

    // The human's buttons between the pile and the rack's right half.
    const Vector2 kActionSize{2.0f, 0.55f};
    GameObject& seriBtn = AddButton(scene, "SeriDizBtn", {2.05f, -1.45f, kButtonDepth}, "Seri Diz", kActionSize);
    GameObject& ciftBtn = AddButton(scene, "CiftDizBtn", {2.05f, -2.07f, kButtonDepth}, "Çift Diz", kActionSize);
    AddButton(scene, "OpenSeriBtn", {4.15f, -1.45f, kButtonDepth}, "Seri Aç", kActionSize).GetComponent<Button>()->onClick =
        [&player] { player.OpenTiles(false); };
    AddButton(scene, "OpenCiftBtn", {4.15f, -2.07f, kButtonDepth}, "Çift Aç", kActionSize).GetComponent<Button>()->onClick =
        [&player] { player.OpenTiles(true); };
    game.seriDizBtn = seriBtn.GetComponent<Button>();
    game.ciftDizBtn = ciftBtn.GetComponent<Button>();
    game.seriDizBtn->onClick = [&player] { player.SeriDiziOlustur(); };
    game.ciftDizBtn->onClick = [&player] { player.CiftDiziOlustur(); };
    // The arrange buttons wake up at the first drop of a piece.
    game.seriDizBtn->interactable = false;
    game.ciftDizBtn->interactable = false;

    // The lay-off panel: a seat button per seat beside its name, and two sub-buttons for each of
    // up to seven melds, placed at the meld's ends when a seat button is pressed.
    GameObject& layOff = Place(scene, "IsleButton", {0, 0, 0});
    auto& isle = layOff.AddComponent<IsleButton>();
    for (int seat = 0; seat < 4; ++seat)
        AddButton(scene, "IsleBtn" + std::to_string(seat), seats[seat].layOff + Vector3{0, 0, kButtonDepth}, "İşle", {0.95f, 0.5f})
            .GetComponent<Button>()->onClick = [&isle, seat] { isle.ClickedParenIsleButton(seat); };
    AddButton(scene, "IsleCloseBtn", {4.35f, 0, kButtonDepth}, "Kapat", {1.1f, 0.5f}).GetComponent<Button>()->onClick =
        [&isle] { isle.ClickedCloseButton(); };
    for (int j = 0; j < IsleButton::kSubButtons; ++j) {
        auto sub = [&](const std::string& name, int index) {
            GameObject& b = AddButton(scene, name + std::to_string(j), {0, 0, -0.2f}, "+", kSubButtonSize);
            auto* button = b.GetComponent<Button>();
            button->color = kMarkerColor;
            button->onClick = [&isle, index] { isle.ClickedSubIsleButton(index); };
            b.SetActive(false);
            return &b;
        };
        isle.subIsleButtonsRight.push_back(sub("SubIsleRight", j));
        isle.subIsleButtonsLeft.push_back(sub("SubIsleLeft", IsleButton::kSubButtons + j));
    }

    // Warning panels, hidden until needed, over the rack, where no table tile lies.
    player.warningPanelsAc = &WarningPanel(scene, "OpenWarningPanel", {0, -3.67f, -3.0f}, "Açılamadı",
                                           [&player] { player.CloseWarningPanelAc(); });
    isle.warningPanels = &WarningPanel(scene, "IsleWarningPanel", {0, -3.67f, -3.1f}, "İşlenemez",
                                       [&isle] { isle.CloseWarningPanel(); });

    // Interstitial ads, when the deployment gives the advertising key. Their cycle runs on real time
    // across hands and matches, so they ride on the match object: set up once per run and kept,
    // while every later table's copy goes with the copy of the match object.
    if (settings.adsAppKey) matchObject.AddComponent<AdManager>(*settings.adsAppKey);
}
