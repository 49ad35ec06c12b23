#pragma once
#include <stdexcept>
#include <string>
#include <vector>
#include "bot/Bot.hpp"
#include "support/TableFixture.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/Tile.hpp"
#include "table/TurnSystem.hpp"

// Reaches the bot's private steps.
struct BotProbe {
    static void DrawTile(Bot& b) { b.DrawTile(); }
    static void EndGame(Bot& b) { b.EndGame(); }
    static void PassTurn(Bot& b) { b.passTurn(); }
    static void ArrangeTiles(Bot& b) { b.ArrangeTiles(); }
    static void DebugBotTiles(Bot& b) { b.DebugBotTiles(); }
    static int FindDoubleCount(const Bot& b) { return b.FindDoubleCount(); }
    static int CalculateTileSum(const Bot& b, bool isDouble) { return b.CalculateTileSum(isDouble); }
    static void OpenTiles(Bot& b) { b.OpenTiles(); }
    static void Isle(Bot& b) { b.Isle(); }
    // The play part of a turn: its first step runs at once.
    static void Play(Bot& b) { b.StartSequence(b.PlayTile()); }
};

namespace bottest {

enum Colour { kBlack, kBlue, kRed, kYellow, kJoker };

struct Face {
    Colour colour;
    int number;  // for a joker, the value its record carries
    int copy = 0;
};
inline Face black(int n, int copy = 0) { return {kBlack, n, copy}; }
inline Face blue(int n, int copy = 0) { return {kBlue, n, copy}; }
inline Face red(int n, int copy = 0) { return {kRed, n, copy}; }
inline Face yellow(int n, int copy = 0) { return {kYellow, n, copy}; }
// The first or second joker of the hand.
inline Face joker(int n = 0, int which = 0) { return {kJoker, n, which}; }

inline const char* const kWords[] = {"black", "blue", "red", "yellow"};

// Positions in the given hand of each record of a list or of each group's records
// (-1 for a record that is not one of the hand's).
inline std::vector<int> Positions(const std::vector<TileRef>& tiles, const std::vector<TileRef>& hand) {
    std::vector<int> found;
    for (auto& t : tiles) {
        int at = -1;
        for (std::size_t i = 0; i < hand.size(); ++i)
            if (hand[i] == t) at = static_cast<int>(i);
        found.push_back(at);
    }
    return found;
}
inline std::vector<std::vector<int>> Positions(const std::vector<TileGroup>& groups, const std::vector<TileRef>& hand) {
    std::vector<std::vector<int>> found;
    for (auto& g : groups) found.push_back(Positions(g, hand));
    return found;
}

}  // namespace bottest

// A table with the human to move (so no bot acts unless a test makes it), on a seed whose
// ordinary hands take yellow 1 as the joker; a riziko hand's jokers are the two false jokers.
class BotTable : public TableFixture {
protected:
    static constexpr std::uint64_t kSeed = 1;

    void StartHand(int hand, SceneSettings settings = {}) { StartHumanHand(hand, kSeed, settings); }

    Bot& BotAt(int seat) { return *Find<TurnSystem>().players[seat]->GetComponent<Bot>(); }
    OpenManager& Open() { return Find<OpenManager>(); }
    GameManager& Game() { return Find<GameManager>(); }
    std::vector<float>& Scores() { return Find<DontDestroy>().playerScores; }
    PassDestination& Spot(int seat) { return *Object("PassDestination" + std::to_string(seat)).GetComponent<PassDestination>(); }

    GameObject* JokerPiece(int which) {
        int seen = 0;
        for (int c = 0; c < 106; ++c)
            if (Piece(c)->GetComponent<PieceHandler>()->isOkey && seen++ == which) return Piece(c);
        throw std::runtime_error("no such joker");
    }

    // A fresh record of the piece the face names.
    TileRef Make(const bottest::Face& s) {
        using namespace bottest;
        if (s.colour == kJoker) {
            GameObject* piece = JokerPiece(s.copy);
            const auto* ph = piece->GetComponent<PieceHandler>();
            return MakeTile(piece, ph->color, s.number ? s.number : ph->number);
        }
        GameObject* piece = Piece(26 * s.colour + 2 * (s.number - 1) + s.copy);
        if (piece->GetComponent<PieceHandler>()->isOkey) throw std::runtime_error("the face names a joker");
        return MakeTile(piece, kWords[s.colour], s.number);
    }
    std::vector<TileRef> Make(const std::vector<bottest::Face>& faces) {
        std::vector<TileRef> made;
        for (auto& s : faces) made.push_back(Make(s));
        return made;
    }
    // Gives the bot exactly these held tiles and returns their records.
    std::vector<TileRef> Give(Bot& bot, const std::vector<bottest::Face>& faces) {
        bot.botTiles = Make(faces);
        return bot.botTiles;
    }
    // Puts a meld on the table for the seat, laid out as an opening would lay it out.
    TileGroup& AddMeld(int seat, const std::vector<bottest::Face>& faces) {
        auto& open = Open();
        open.tileList[seat].push_back(Make(faces));
        open.subGroupType[seat].push_back(0);
        open.PlaceTiles(seat, false);
        return open.tileList[seat].back();
    }
    // Makes the discard the seat's latest, as its discard step would.
    TileRef Discard(int seat, const bottest::Face& s) {
        TileRef t = Make(s);
        auto& spot = Spot(seat);
        spot.tileCount += 1;
        spot.lastTile = t;
        t->Obj->SetActive(true);
        return t;
    }
};
