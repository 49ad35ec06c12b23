#pragma once
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "scenes/Scenes.hpp"

// Builds the game's scenes headless with a fixed seed, captures the log and the label lines,
// and drives frames, game seconds and input at world points.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh engine on the given seed; the store file is the test's own.
    void MakeEngine(std::uint64_t seed = 7, SceneSettings settings = {});
    // Loads the table and runs its first frame, so every start-up step has run.
    void StartTable(std::uint64_t seed = 7, SceneSettings settings = {});
    // Loads the table for the given hand of a fresh match (1, 5 and 9 are riziko hands) with the
    // human to move first, and runs its first frame.
    void StartHumanHand(int hand = 2, std::uint64_t seed = 7, SceneSettings settings = {});

    void RunFrames(int n = 1);
    void RunSeconds(double seconds);
    // Runs frames until the scene's name is the given one (or the limit runs out).
    bool RunUntilScene(const std::string& name, double maxSeconds);

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    HeadlessBackend& backend() { return backend_; }
    template <class T>
    T& Find() {
        T* found = scene().FindByType<T>();
        if (!found) throw std::runtime_error("scene has no such component");
        return *found;
    }
    GameObject& Object(const std::string& name) {
        GameObject* o = scene().FindByName(name);
        if (!o) throw std::runtime_error("scene has no object " + name);
        return *o;
    }
    // The piece made with this creation index (0 to 105).
    GameObject* Piece(int creationIndex);
    // Rack slot i (0 to 25), and the piece on it or none.
    GameObject& Slot(int i) { return Object("IstakaDestination" + std::to_string(i)); }
    GameObject* PieceOnSlot(int i);
    // Exchanges two pieces' places in the deal: pile, rack slots, held tiles, bots' hands, the
    // indicator, positions and shown state. Each moved piece gets a fresh record.
    void SwapPieces(GameObject* a, GameObject* b);
    // Makes exactly these pieces the human's held tiles, each on its rack slot (slot, piece), in
    // this order, and empties every other slot. A wanted piece held elsewhere changes places with a
    // held tile that is not wanted (or, past the deal's count, comes out of the middle pile); held
    // tiles left over go under the middle pile. Every piece stays in exactly one place.
    void PutOnRack(const std::vector<std::pair<int, GameObject*>>& layout);
    // One tile the human is to hold: its slot (-1: held but on no slot, as while dragged) and face.
    struct RackTile {
        int slot;
        std::string color;
        int number;
        bool joker = false;
    };
    // Gives the human exactly these tiles, held in this order: dealt pieces (then pile pieces)
    // take the wanted faces, every other slot is emptied and the rest of the deal goes back onto
    // the middle pile. Returns the pieces in the given order.
    std::vector<GameObject*> SetRack(const std::vector<RackTile>& tiles);
    // The face of a piece as the reading sees it, "red 5".
    static std::string FaceOf(const GameObject* piece);
    // Taps a button (mouse press and release on it, over two frames).
    void Tap(const std::string& buttonName);

    // Seat 3 discards this piece (one of its held tiles) onto the left discard and passes the turn
    // to the human, as a bot's discard step does.
    void SeatThreeDiscards(GameObject* piece);

    // Input at world points, each taking one frame.
    Vector2 ScreenOf(Vector3 world);
    void Touch(Vector3 world, TouchPhase phase);
    void MouseDown(Vector3 world);
    void MouseHeld(Vector3 world);
    void MouseUp(Vector3 world);
    // Press, move and release with the mouse, over three frames.
    void MouseDrag(Vector3 from, Vector3 to);
    void PressKey(char key);

    bool Logged(const std::string& line) const;
    int CountLogged(const std::string& line) const;
    void ClearLog() { log_.clear(); }
    const std::vector<std::pair<LogLevel, std::string>>& log() const { return log_; }
    const std::vector<std::string>& labelLines() const { return labels_; }

    std::string storePath;

private:
    void Queue(InputSnapshot snapshot);
    HeadlessBackend backend_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::pair<LogLevel, std::string>> log_;
    std::vector<std::string> labels_;
    std::vector<GameObject*> pieces_;
};
