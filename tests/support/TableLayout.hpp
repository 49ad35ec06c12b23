#pragma once
// Header only, so that the window tests can use it as well as the headless ones.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/GameObject.hpp"
#include "platform/Label.hpp"
#include "platform/Math.hpp"
#include "platform/Panel.hpp"
#include "platform/Scene.hpp"
#include "platform/Slider.hpp"
#include "platform/SpriteRenderer.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"

// An axis-aligned rectangle in world units, and what it belongs to: an object (a meld tile also
// says whose meld it is) or, with no object, the thing it names.
struct Area {
    float left = 0, bottom = 0, right = 0, top = 0;
    const GameObject* object = nullptr;
    const char* what = "";
    int seat = -1, meld = -1;
};

inline std::string Describe(const Area& a) {
    std::string text = a.object ? a.object->name : a.what;
    if (a.meld >= 0) return text + " (meld " + std::to_string(a.meld) + " of seat " + std::to_string(a.seat) + ")";
    if (a.object && *a.what) text += std::string(" (") + a.what + ")";
    return text;
}

// Touching edges do not count; only a shared surface does (less than this is rounding).
constexpr float kLayoutSlack = 1e-4f;
inline bool Overlap(const Area& a, const Area& b) {
    return a.left < b.right - kLayoutSlack && b.left < a.right - kLayoutSlack && a.bottom < b.top - kLayoutSlack &&
           b.bottom < a.top - kLayoutSlack;
}
inline bool Inside(const Area& inner, const Area& outer) {
    return inner.left >= outer.left - kLayoutSlack && inner.right <= outer.right + kLayoutSlack &&
           inner.bottom >= outer.bottom - kLayoutSlack && inner.top <= outer.top + kLayoutSlack;
}

inline Area Centred(const GameObject& o, float halfWidth, float halfHeight) {
    const Vector3 c = o.transform.position;
    return {c.x - halfWidth, c.y - halfHeight, c.x + halfWidth, c.y + halfHeight, &o};
}

// The box that a rectangle of this size covers on the object, turned and scaled with it.
inline Area TurnedBox(const GameObject& object, Vector2 size, const char* what = "") {
    const Transform& t = object.transform;
    const Vector3 r = t.right(), u = t.up();
    const float w = size.x * std::fabs(t.localScale.x), h = size.y * std::fabs(t.localScale.y);
    Area box = Centred(object, (std::fabs(r.x) * w + std::fabs(u.x) * h) / 2, (std::fabs(r.y) * w + std::fabs(u.y) * h) / 2);
    box.what = what;
    return box;
}

// Widgets are drawn upright whatever their object's turn.
inline Area UprightBox(const GameObject& o, Vector2 size) {
    return Centred(o, size.x * std::fabs(o.transform.localScale.x) / 2, size.y * std::fabs(o.transform.localScale.y) / 2);
}

// How wide a text is drawn, in ems, reckoned high: labels are drawn in DejaVu Sans at fontSize
// world units to the em, where the narrowest letters (i, l, ı, İ, I, j, the stop, the comma, the
// colon and the space) take at most 0.34 em, f, t, r and the hyphen 0.45, m, w, M and W 1.0, and
// every other letter and digit at most 0.72 (digits 0.64, "Mehmet" 0.68 a letter).
inline float TextEms(const std::string& text) {
    float ems = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string letter = text.substr(i, length);
        i += length;
        auto among = [&](const char* letters) { return length == 1 && std::string(letters).find(letter) != std::string::npos; };
        if (letter == "ı" || letter == "İ" || among(" .,:;'!|ilIj")) ems += 0.34f;
        else if (among("ftr-")) ems += 0.45f;
        else if (among("mwMW")) ems += 1.0f;
        else ems += 0.72f;
    }
    return ems;
}

// The box a label's text is drawn in: as wide as TextEms says and 1.2 em high (a line of the
// font is 1.17 em).
inline Area LabelBox(const GameObject& object, const Label& label) {
    const Transform& t = object.transform;
    const float w = TextEms(label.text()) * label.fontSize * std::fabs(t.localScale.x);
    const float h = 1.2f * label.fontSize * std::fabs(t.localScale.y);
    const float x = t.position.x;
    const float left = label.align == Label::Align::Left ? x : label.align == Label::Align::Right ? x - w : x - w / 2;
    return {left, t.position.y - h / 2, left + w, t.position.y + h / 2, &object};
}

// The rectangle of a widget: a label with text, a button, a panel or a slider.
inline std::optional<Area> WidgetBox(const GameObject& o) {
    if (const auto* label = o.GetComponent<Label>()) {
        if (label->text().empty()) return std::nullopt;
        return LabelBox(o, *label);
    }
    if (const auto* button = o.GetComponent<Button>()) return UprightBox(o, button->size);
    if (const auto* panel = o.GetComponent<Panel>()) return UprightBox(o, panel->size);
    if (const auto* slider = o.GetComponent<Slider>()) return UprightBox(o, slider->size);
    return std::nullopt;
}

// A message panel and what it holds are drawn over the rack on purpose.
inline bool OnAPanel(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->GetComponent<Panel>()) return true;
    return false;
}

// A panel holds its text and its buttons.
inline bool Within(const GameObject& outer, const GameObject& inner) {
    for (const GameObject* p = inner.parent(); p; p = p->parent())
        if (p == &outer) return true;
    return false;
}

// What the table shows in one frame, as rectangles, and every way they run into each other:
// a widget over a tile on the table (melds, discards, the middle pile and the indicator) or over
// another widget (but what a panel holds), one seat's meld over another's or over a discard
// spot, the pile or the rack, a widget other than a message panel over a spot or the rack, and
// anything that leaves the view or comes within the margin of its edge. Tiles on their way somewhere (a bot's discard in flight, a tile under a finger) are
// left out: they pass over everything.
class TableLayout {
public:
    static constexpr float kViewMargin = 0.1f;

    // Takes stock of the table's objects; make it again when objects come (a new hand, new pieces).
    explicit TableLayout(Scene& scene)
        : game_(scene.FindByType<GameManager>()),
          open_(scene.FindByType<OpenManager>()),
          player_(scene.FindByType<Player>()),
          bots_(scene.FindAllByType<Bot>()),
          rack_(scene.FindByName("Rack")),
          pileMat_(scene.FindByName("PileMat")) {
        for (const auto& o : scene.objects()) {
            if (o->GetComponent<PieceHandler>()) pieces_.push_back(o.get());
            if (o->GetComponent<Label>() || o->GetComponent<Button>() || o->GetComponent<Panel>() || o->GetComponent<Slider>())
                widgets_.push_back(o.get());
        }
        for (PassDestination* spot : scene.FindAllByType<PassDestination>()) {
            const GameObject& o = spot->gameObject();
            spots_.push_back(TurnedBox(o, o.GetComponent<BoxCollider2D>()->size));
        }
    }

    // The camera's view less the margin.
    Area Room() const {
        const Camera& camera = *Camera::main();
        const Rect px = camera.pixelRect();
        const Vector3 a = camera.ScreenToWorldPoint({px.x, px.y, 0});
        const Vector3 b = camera.ScreenToWorldPoint({px.x + px.width, px.y + px.height, 0});
        Area room{std::min(a.x, b.x) + kViewMargin, std::min(a.y, b.y) + kViewMargin, std::max(a.x, b.x) - kViewMargin,
                  std::max(a.y, b.y) - kViewMargin};
        room.what = "the view";
        return room;
    }

    // Each fault names the two things that meet, or the thing that leaves the view.
    std::vector<std::string> Faults() const {
        using Group = std::vector<Area>;
        using Groups = std::initializer_list<const Group*>;
        auto tileBox = [](const GameObject& piece, const char* what = "") {
            return TurnedBox(piece, piece.GetComponent<SpriteRenderer>()->size, what);
        };

        // The tiles on the table, by what they are.
        std::vector<std::pair<Area, int>> melds;  // with the seat
        std::unordered_set<const GameObject*> placed;
        for (int seat = 0; seat < 4; ++seat)
            for (std::size_t g = 0; g < open_->tileList[seat].size(); ++g)
                for (const TileRef& t : open_->tileList[seat][g]) {
                    placed.insert(t->Obj);
                    Area box = tileBox(*t->Obj);
                    box.seat = seat;
                    box.meld = static_cast<int>(g);
                    melds.push_back({box, seat});
                }
        Group pile;
        if (!game_->spawnedPieces.empty()) pile.push_back(tileBox(*game_->spawnedPieces.back(), "the middle pile"));
        for (GameObject* p : game_->spawnedPieces) placed.insert(p);
        if (game_->okey && game_->okey->activeInHierarchy()) {
            pile.push_back(tileBox(*game_->okey, "the indicator"));
            placed.insert(game_->okey);
        }
        if (game_->midCover && game_->midCover->activeInHierarchy()) pile.push_back(tileBox(*game_->midCover));
        if (pileMat_) pile.push_back(tileBox(*pileMat_));
        for (const TileRef& t : player_->playerTiles) placed.insert(t->Obj);
        for (const Bot* bot : bots_) {
            if (bot->passAnimPlaying && bot->randomTile) placed.insert(bot->randomTile->Obj);
            for (const TileRef& t : bot->botTiles) placed.insert(t->Obj);
        }
        Group discards;
        for (const GameObject* o : pieces_)
            if (o->activeInHierarchy() && !placed.count(o)) discards.push_back(tileBox(*o, "a discard"));
        const Area rack = tileBox(*rack_);
        Group held;
        for (const TileRef& t : player_->playerTiles)
            if (!t->Obj->GetComponent<DragDrop2D>()->dragging()) held.push_back(tileBox(*t->Obj, "held by the human"));

        std::vector<std::pair<Area, bool>> widgets;  // with whether it is a message panel's
        for (const GameObject* o : widgets_)
            if (o->activeInHierarchy())
                if (auto box = WidgetBox(*o)) widgets.push_back({*box, OnAPanel(*o)});

        std::vector<std::string> faults;
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const auto& [w, message] = widgets[i];
            for (const auto& [m, seat] : melds)
                if (Overlap(w, m)) faults.push_back(Describe(w) + " covers " + Describe(m));
            for (const Group* group : Groups{&pile, &discards})
                for (const Area& t : *group)
                    if (Overlap(w, t)) faults.push_back(Describe(w) + " covers " + Describe(t));
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                const Area& other = widgets[j].first;
                if (Overlap(w, other) && !Within(*w.object, *other.object) && !Within(*other.object, *w.object))
                    faults.push_back(Describe(w) + " meets " + Describe(other));
            }
            if (message) continue;
            for (const Area& spot : spots_)
                if (Overlap(w, spot)) faults.push_back(Describe(w) + " covers " + Describe(spot));
            if (Overlap(w, rack)) faults.push_back(Describe(w) + " covers " + Describe(rack));
        }
        for (std::size_t i = 0; i < melds.size(); ++i) {
            const auto& [m, seat] = melds[i];
            for (std::size_t j = i + 1; j < melds.size(); ++j)
                if (melds[j].second != seat && Overlap(m, melds[j].first))
                    faults.push_back(Describe(m) + " meets " + Describe(melds[j].first));
            for (const Group* group : Groups{&spots_, &pile, &discards})
                for (const Area& a : *group)
                    if (Overlap(m, a)) faults.push_back(Describe(m) + " meets " + Describe(a));
            if (Overlap(m, rack)) faults.push_back(Describe(m) + " meets " + Describe(rack));
        }

        const Area room = Room();
        auto inView = [&](const Area& a) {
            if (!Inside(a, room)) faults.push_back(Describe(a) + " leaves the view or its margin");
        };
        for (const auto& [w, message] : widgets) inView(w);
        for (const auto& [m, seat] : melds) inView(m);
        for (const Group* group : Groups{&spots_, &pile, &discards, &held})
            for (const Area& a : *group) inView(a);
        inView(rack);
        return faults;
    }

private:
    GameManager* game_;
    OpenManager* open_;
    Player* player_;
    std::vector<Bot*> bots_;
    const GameObject* rack_;
    const GameObject* pileMat_;
    // What the scene holds does not change within a hand; only where it is and what is shown.
    std::vector<const GameObject*> widgets_;
    std::vector<const GameObject*> pieces_;
    std::vector<Area> spots_;
};
