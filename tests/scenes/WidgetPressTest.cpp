#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "support/TableFixture.hpp"
#include "platform/Button.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/TurnSystem.hpp"

// A press that begins on a shown panel or button belongs to it: the rack tiles beneath stay put.
class WidgetPressTest : public TableFixture {
protected:
    enum class Gesture { MouseTap, MouseShortDrag, TouchTap, TouchShortDrag };
    static constexpr Gesture kGestures[] = {Gesture::MouseTap, Gesture::MouseShortDrag, Gesture::TouchTap,
                                            Gesture::TouchShortDrag};
    static const char* NameOf(Gesture g) {
        switch (g) {
            case Gesture::MouseTap: return "mouse tap";
            case Gesture::MouseShortDrag: return "mouse short drag";
            case Gesture::TouchTap: return "touch tap";
            case Gesture::TouchShortDrag: return "touch short drag";
        }
        return "";
    }
    // Small enough to stay inside the smallest button.
    inline static const Vector3 kNudge{0.12f, 0.08f, 0};

    void Perform(Gesture g, Vector3 from, Vector3 to) {
        switch (g) {
            case Gesture::MouseTap: MouseDown(from); MouseUp(from); break;
            case Gesture::MouseShortDrag: MouseDown(from); MouseHeld(to); MouseUp(to); break;
            case Gesture::TouchTap: Touch(from, TouchPhase::Began); Touch(from, TouchPhase::Ended); break;
            case Gesture::TouchShortDrag:
                Touch(from, TouchPhase::Began);
                Touch(to, TouchPhase::Moved);
                Touch(to, TouchPhase::Ended);
                break;
        }
    }

    // The human's turn, or seat 1's.
    void StartTurn(bool humans) {
        StartHumanHand();
        if (!humans) Find<TurnSystem>().NextTurn();
        ASSERT_EQ(Find<GameManager>().playersTurn, humans);
    }

    // Counts the presses that reach the button's action, which still runs.
    int* CountPresses(const std::string& button) {
        auto* b = Object(button).GetComponent<Button>();
        auto counter = std::make_shared<int>(0);
        b->onClick = [counter, inner = b->onClick] {
            ++*counter;
            if (inner) inner();
        };
        counters_.push_back(counter);
        return counter.get();
    }

    // Lays a rack slot with its tile under the point, as a rack tile would lie there: the given
    // slot, or the first one holding a tile.
    GameObject* TileUnder(Vector3 point, int slot = -1) {
        for (int i = 0; i < 26 && slot < 0; ++i)
            if (PieceOnSlot(i)) slot = i;
        GameObject* piece = slot < 0 ? nullptr : PieceOnSlot(slot);
        if (!piece) throw std::runtime_error("no tile on the rack there");
        Slot(slot).transform.position = {point.x, point.y, 0};
        Slot(slot).GetComponent<IstakaDestination>()->SetPiece(piece);
        return piece;
    }

    // Where each held tile lies, and what each slot holds.
    struct Rack {
        std::vector<Vector3> places;
        std::vector<GameObject*> slots;
        bool operator==(const Rack&) const = default;
    };
    Rack RackNow() {
        Rack r;
        for (const TileRef& t : Find<Player>().playerTiles) r.places.push_back(t->Obj->transform.position);
        for (int i = 0; i < 26; ++i) r.slots.push_back(PieceOnSlot(i));
        return r;
    }
    bool AnyDragged() {
        for (const TileRef& t : Find<Player>().playerTiles)
            if (t->Obj->GetComponent<DragDrop2D>()->dragging()) return true;
        return false;
    }
    int DropsLogged() {
        int n = 0;
        for (int i = 0; i < 26; ++i) n += CountLogged("IstakaDestination" + std::to_string(i));
        return n;
    }
    void HidePanels() {
        Object("OpenWarningPanel").SetActive(false);
        Object("IsleWarningPanel").SetActive(false);
    }

private:
    std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(WidgetPressTest, APressOnAShownWidgetRunsItOnceAndLeavesTheRackTilesBeneathAlone) {
    struct Case {
        const char* pressed;  // the widget under the pointer
        const char* button;   // whose action the press runs, or none
        const char* panel;    // shown beforehand, or none
    };
    const Case cases[] = {
        {"OpenWarningPanelClose", "OpenWarningPanelClose", "OpenWarningPanel"},
        {"IsleWarningPanelClose", "IsleWarningPanelClose", "IsleWarningPanel"},
        {"OpenWarningPanelText", nullptr, "OpenWarningPanel"},
        {"IsleWarningPanelText", nullptr, "IsleWarningPanel"},
        {"SeriDizBtn", "SeriDizBtn", nullptr},
        {"CiftDizBtn", "CiftDizBtn", nullptr},
        {"OpenSeriBtn", "OpenSeriBtn", nullptr},
        {"OpenCiftBtn", "OpenCiftBtn", nullptr},
        {"IsleBtn0", "IsleBtn0", nullptr},
        {"IsleCloseBtn", "IsleCloseBtn", nullptr},
    };
    for (bool humansTurn : {true, false})
        for (const Case& c : cases)
            for (Gesture g : kGestures) {
                SCOPED_TRACE(std::string(c.pressed) + ", " + NameOf(g) + (humansTurn ? ", human's turn" : ", bot's turn"));
                StartTurn(humansTurn);
                auto& game = Find<GameManager>();
                game.seriDizBtn->interactable = game.ciftDizBtn->interactable = true;
                // Whatever the action does to the rack (an arrangement, a warning) is done once
                // beforehand, so that a second run leaves the rack as it is.
                if (c.button) Object(c.button).GetComponent<Button>()->onClick();
                HidePanels();
                if (c.panel) Object(c.panel).SetActive(true);
                const Vector3 at = Object(c.pressed).transform.position;
                GameObject* beneath = TileUnder(at);
                int* presses = c.button ? CountPresses(c.button) : nullptr;
                const Rack before = RackNow();
                ClearLog();

                Perform(g, at, at + kNudge);

                EXPECT_EQ(RackNow(), before) << beneath->name << " or another rack tile moved";
                EXPECT_FALSE(AnyDragged());
                EXPECT_EQ(DropsLogged(), 0);
                if (presses) {
                    EXPECT_EQ(*presses, 1);
                }
            }
}

TEST_F(WidgetPressTest, APressThatCrossesAButtonsEdgeRunsNothingAndMovesNoTile) {
    for (const char* button : {"SeriDizBtn", "OpenSeriBtn", "IsleBtn0"})
        for (bool mouse : {true, false})
            for (bool begunOnButton : {true, false}) {
                SCOPED_TRACE(std::string(button) + (mouse ? ", mouse" : ", touch") +
                             (begunOnButton ? ", dragged off the button" : ", released over the button"));
                StartTurn(true);
                const Vector3 on = Object(button).transform.position;
                const Vector3 off = on + Vector3{0, 2.0f, 0};
                if (begunOnButton) {
                    // Rack tiles under the button and where the press ends.
                    TileUnder(on, 5);
                    TileUnder(off, 6);
                } else {
                    TileUnder(off, 0);
                }
                int* presses = CountPresses(button);
                const Rack before = RackNow();
                ClearLog();

                const Vector3 from = begunOnButton ? on : off, to = begunOnButton ? off : on;
                if (mouse) {
                    MouseDrag(from, to);
                } else {
                    Touch(from, TouchPhase::Began);
                    Touch(to, TouchPhase::Moved);
                    Touch(to, TouchPhase::Ended);
                }
                // A tile dropped over a button lands on nothing there and goes home.
                EXPECT_EQ(RackNow(), before);
                EXPECT_EQ(DropsLogged(), 0);
                EXPECT_EQ(*presses, 0);
            }
}

TEST_F(WidgetPressTest, AHiddenPanelLetsThePressThroughToTheTileBeneath) {
    for (const char* panel : {"OpenWarningPanel", "IsleWarningPanel"}) {
        SCOPED_TRACE(panel);
        StartTurn(true);
        // Shown and closed again, as after a refusal.
        Object(panel).SetActive(true);
        Tap(std::string(panel) + "Close");
        ASSERT_FALSE(Object(panel).activeSelf());
        const Vector3 at = Object(std::string(panel) + "Close").transform.position;
        GameObject* piece = TileUnder(at, 0);
        Slot(24).transform.position = {at.x, at.y + 2.5f, 0};
        MouseDrag(at, Slot(24).transform.position);
        EXPECT_EQ(PieceOnSlot(24), piece);
    }
}
