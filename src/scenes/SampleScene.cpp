#include <array>
#include <functional>
#include "ads/AdManager.hpp"
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Button.hpp"
#include "platform/Label.hpp"
#include "platform/Panel.hpp"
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
// Seat 0 (the human) sits at the bottom, seat 1 on the right, seat 2 at the top, seat 3 on the left;
// each seat discards to its right, where the next seat takes from.
namespace {

const Vector2 kTileSize{0.8f, 1.1f};
const float kSlotStep = 0.85f;
const float kRackRowY[2] = {-3.15f, -4.35f};

const Color kRackColor{0.45f, 0.28f, 0.14f, 1};
const Color kSlotColor{0.55f, 0.36f, 0.2f, 1};
const Color kSpotColor{0.1f, 0.45f, 0.25f, 1};
const Color kMarkerColor{1.0f, 0.85f, 0.2f, 1};
const Color kSoftWhite{0.95f, 0.95f, 0.9f, 1};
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
    auto& sprite = t.AddComponent<SpriteRenderer>();
    sprite.size = kTileSize;
    t.AddComponent<PieceHandler>();
    auto& drag = t.AddComponent<DragDrop2D>();
    drag.istakaDestinationTag = "IstakaDestination";
    drag.passDestinationTag = "PassDestination";
    drag.midDestinationTag = "MidDestination";
    t.AddComponent<BoxCollider2D>(kTileSize);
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
    AddBox(scene, "SpotMat" + std::to_string(seat), {position.x, position.y, matDepth}, {1.0f, 1.3f}, kSpotColor);
    GameObject& spot = Place(scene, "PassDestination" + std::to_string(seat), position);
    spot.AddComponent<PassDestination>();
    spot.AddComponent<BoxCollider2D>(Vector2{1.0f, 1.3f});
    return spot;
}

Slider& TurnSlider(Scene& scene, int seat, Vector3 position, float seconds, std::vector<GameObject*>& sliders) {
    GameObject& o = Place(scene, "TurnSlider" + std::to_string(seat), position);
    auto& slider = o.AddComponent<Slider>();
    slider.maxValue = seconds;
    slider.SetValue(seconds);
    slider.size = {1.8f, 0.14f};
    sliders.push_back(&o);
    return slider;
}

GameObject& WarningPanel(Scene& scene, const std::string& name, Vector3 position, const std::string& message,
                         std::function<void()> onClose) {
    GameObject& panel = Place(scene, name, position);
    auto& p = panel.AddComponent<Panel>();
    p.size = {6.0f, 2.4f};
    GameObject& text = AddLabel(scene, name + "Text", position + Vector3{0, 0.4f, -0.01f}, message, 0.38f);
    text.SetParent(&panel);
    GameObject& close = AddButton(scene, name + "Close", position + Vector3{0, -0.6f, -0.01f}, "Tamam");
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
    open.firstTileSums.assign(4, 0);
    open.tileSums.assign(4, 0);

    game.pieces = TileFaces();
    game.okeyCover = Sprite{"Okey", Sprite::Kind::Joker};
    game.tileTemplate = &TileTemplate(scene);

    // The rack: two rows of 13 slots along the bottom.
    AddBox(scene, "Rack", {0, -3.75f, 1.0f}, {kSlotStep * 13 + 0.4f, 2.6f}, kRackColor);
    for (int i = 0; i < 26; ++i) {
        float x = (static_cast<float>(i % 13) - 6.0f) * kSlotStep;
        GameObject& slot = AddBox(scene, "IstakaDestination" + std::to_string(i), {x, kRackRowY[i / 13], 0},
                                  {kSlotStep - 0.05f, 1.15f}, kSlotColor);
        slot.tag = "IstakaDestination";
        slot.AddComponent<IstakaDestination>();
        slot.AddComponent<BoxCollider2D>(Vector2{kSlotStep, 1.2f});
        game.istakaDestinations.push_back(&slot);
    }

    // Discard spots: seat 3's is the human's left discard, left of the rack; the human's own right of it.
    // The human's discards lie 2 units behind the spot, a bot's 0.15.
    GameObject& spot0 = DiscardSpot(scene, 0, {7.0f, -3.75f, 0}, 3.0f);
    spot0.tag = "PassDestination";
    GameObject& spot1 = DiscardSpot(scene, 1, {8.3f, 3.7f, 0}, 1.0f);
    GameObject& spot2 = DiscardSpot(scene, 2, {-8.3f, 3.7f, 0}, 1.0f);
    GameObject& spot3 = DiscardSpot(scene, 3, {-7.0f, -3.75f, 0}, 1.0f);
    game.preDest = &spot3;
    turns.prePassDest = &spot3;

    // The middle pile under its cover, the drop target behind it, and the indicator beside it.
    game.midCover = &FaceDownTile(scene, "MidCover", {1.1f, 0, -0.5f});
    game.midCover->AddComponent<BoxCollider2D>(kTileSize);
    GameObject& midTarget = Place(scene, "MidDestination", {1.1f, 0, 0.5f});
    midTarget.tag = "MidDestination";
    midTarget.AddComponent<BoxCollider2D>(kTileSize);
    GameObject& indicatorGuard = Place(scene, "IndicatorGuard", {2.9f, 0, -0.5f});
    indicatorGuard.AddComponent<BoxCollider2D>(kTileSize);
    AddBox(scene, "PileMat", {2.0f, 0, 1.0f}, {3.0f, 1.5f}, kSpotColor);

    // Seats.
    GameObject& human = Place(scene, "Player", {0, -2.3f, 0});
    human.tag = "Player";
    auto& player = human.AddComponent<Player>();
    player.passDestination = &spot0;
    human.AddComponent<TurnTimer>().turnSeconds = settings.turnTimeout;

    struct BotSeat { Vector3 position; GameObject* spot; GameObject* previousSpot; };
    const BotSeat botSeats[3] = {{{10.2f, 2.8f, 0}, &spot1, &spot0},
                                 {{-2.6f, 4.3f, 0}, &spot2, &spot1},
                                 {{-10.2f, 2.8f, 0}, &spot3, &spot2}};
    turns.players.push_back(&human);
    for (int k = 0; k < 3; ++k) {
        int seat = k + 1;
        GameObject& seatObject = Place(scene, "Bot" + std::to_string(seat), botSeats[k].position);
        seatObject.tag = "Bot";
        auto& bot = seatObject.AddComponent<Bot>();
        bot.botLevel = seat;
        bot.passDestination = &botSeats[k].spot->transform;
        bot.preDestination = botSeats[k].previousSpot;
        GameObject& cover = FaceDownTile(scene, "DrawCover" + std::to_string(seat), {0, 0, -1.0f});
        cover.SetActive(false);
        bot.drawCover = &cover.transform;
        turns.players.push_back(&seatObject);
        player.bots[k] = &seatObject;
    }

    // Labels: totals, names, the hand and the pile count.
    const Vector3 scorePlaces[4] = {{-9.3f, -3.4f, 0}, {10.2f, 2.5f, 0}, {-0.9f, 4.62f, 0}, {-10.2f, 2.5f, 0}};
    const Vector3 namePlaces[3] = {{10.2f, 3.0f, 0}, {-2.6f, 4.62f, 0}, {-10.2f, 3.0f, 0}};
    AddLabel(scene, "YouCaption", {-9.3f, -2.9f, 0}, "Sen", 0.4f, kSoftWhite);
    for (int seat = 0; seat < 4; ++seat)
        game.texts[seat] = &AddLabel(scene, "Score" + std::to_string(seat), scorePlaces[seat], "0", 0.4f, kMarkerColor);
    for (int k = 0; k < 3; ++k)
        game.names[k] = &AddLabel(scene, "Name" + std::to_string(k + 1), namePlaces[k], "", 0.42f, kSoftWhite);
    game.gameCountUI = &AddLabel(scene, "GameCount", {-9.4f, 4.55f, 0}, "", 0.45f, kSoftWhite);
    game.remainingTileCountUI = &AddLabel(scene, "RemainingTiles", {1.1f, -0.95f, 0}, "", 0.36f, kSoftWhite);

    // Turn sliders in seat order, and the human's turn marker.
    const Vector3 sliderPlaces[4] = {{-9.3f, -3.85f, 0}, {10.2f, 2.1f, 0}, {-2.6f, 3.95f, 0}, {-10.2f, 2.1f, 0}};
    for (int seat = 0; seat < 4; ++seat) TurnSlider(scene, seat, sliderPlaces[seat], settings.turnTimeout, turns.sliderObj);
    turns.playerPassSpriteObj = &AddBox(scene, "PlayerPassSprite", {0, -2.42f, 0.9f}, {kSlotStep * 13, 0.08f}, kMarkerColor);

    // Meld origins: seat 0 runs right, seat 1 up, seat 2 left, seat 3 down; melds stack inward.
    struct Origin { Vector3 position; float angle; Vector3 labelPlace; };
    const Origin origins[4] = {{{-6.2f, -1.9f, -0.2f}, 0, {-7.1f, -1.9f, 0}},
                               {{10.4f, -1.5f, -0.2f}, 90, {10.4f, -2.15f, 0}},
                               {{6.2f, 3.55f, -0.2f}, 180, {7.1f, 3.55f, 0}},
                               {{-10.4f, 0.6f, -0.2f}, 270, {-10.4f, 1.3f, 0}}};
    for (int seat = 0; seat < 4; ++seat) {
        GameObject& origin = Place(scene, "OpenTilePoint" + std::to_string(seat), origins[seat].position);
        origin.transform.SetEulerAngles(0, 0, origins[seat].angle);
        open.openTilePoints[seat] = &origin.transform;
        open.texts[seat] = &AddLabel(scene, "OpenValue" + std::to_string(seat), origins[seat].labelPlace, "", 0.36f, kMarkerColor);
    }

    // Buttons right of the human's discard spot.
    GameObject& seriBtn = AddButton(scene, "SeriDizBtn", {9.7f, -2.75f, 0}, "Seri Diz", {2.0f, 0.55f});
    GameObject& ciftBtn = AddButton(scene, "CiftDizBtn", {9.7f, -3.4f, 0}, "Çift Diz", {2.0f, 0.55f});
    AddButton(scene, "OpenSeriBtn", {9.7f, -4.05f, 0}, "Seri Aç", {2.0f, 0.55f}).GetComponent<Button>()->onClick =
        [&player] { player.OpenTiles(false); };
    AddButton(scene, "OpenCiftBtn", {9.7f, -4.7f, 0}, "Çift Aç", {2.0f, 0.55f}).GetComponent<Button>()->onClick =
        [&player] { player.OpenTiles(true); };
    game.seriDizBtn = seriBtn.GetComponent<Button>();
    game.ciftDizBtn = ciftBtn.GetComponent<Button>();
    game.seriDizBtn->onClick = [&player] { player.SeriDiziOlustur(); };
    game.ciftDizBtn->onClick = [&player] { player.CiftDiziOlustur(); };
    // The arrange buttons wake up at the first drop of a piece.
    game.seriDizBtn->interactable = false;
    game.ciftDizBtn->interactable = false;

    // The lay-off panel: a seat button per seat beside its melds, and two sub-buttons for each of
    // up to seven melds, placed at the meld's ends when a seat button is pressed.
    GameObject& layOff = Place(scene, "IsleButton", {0, 0, 0});
    auto& isle = layOff.AddComponent<IsleButton>();
    // Each seat button sits off its seat's meld ends, where the sub-buttons go.
    const Vector3 layOffPlaces[4] = {{-7.1f, -2.65f, 0}, {7.9f, -2.7f, 0}, {8.0f, 2.55f, 0}, {-8.2f, 1.9f, 0}};
    for (int seat = 0; seat < 4; ++seat)
        AddButton(scene, "IsleBtn" + std::to_string(seat), layOffPlaces[seat], "İşle", {1.1f, 0.45f})
            .GetComponent<Button>()->onClick = [&isle, seat] { isle.ClickedParenIsleButton(seat); };
    AddButton(scene, "IsleCloseBtn", {4.6f, -1.9f, 0}, "Kapat", {1.6f, 0.5f}).GetComponent<Button>()->onClick =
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

    // Warning panels, hidden until needed.
    player.warningPanelsAc = &WarningPanel(scene, "OpenWarningPanel", {0, 0.8f, -3.0f}, "Açılamadı",
                                           [&player] { player.CloseWarningPanelAc(); });
    isle.warningPanels = &WarningPanel(scene, "IsleWarningPanel", {0, 0.8f, -3.1f}, "İşlenemez",
                                       [&isle] { isle.CloseWarningPanel(); });

    // Interstitial ads, when the deployment gives the advertising key.
    if (settings.adsAppKey) Place(scene, "AdManager", {0, 0, 0}).AddComponent<AdManager>(*settings.adsAppKey);
}
