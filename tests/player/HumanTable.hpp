#pragma once
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include "bot/BotProbe.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Label.hpp"
#include "player/DragDrop2D.hpp"
#include "player/IsleButton.hpp"
#include "player/Player.hpp"
#include "table/IstakaDestination.hpp"

// The human's melds: a hand with the human to move, racks and melds written as pictures.
//
// A picture is a row of tokens, one a slot (or one a meld tile): a colour letter (k black, b blue,
// r red, y yellow) and a number, with ' for the second copy; J and Q the first and second joker,
// followed by the number its record carries on the table (J5); "." an empty rack slot. The seed's
// ordinary hands take yellow 1 as the joker, so y1 names no plain tile there.
class HumanTable : public BotTable {
protected:
    Player& Human() { return Find<Player>(); }
    IsleButton& Isle() { return Find<IsleButton>(); }

    static std::vector<std::string> Tokens(const std::string& picture) {
        std::istringstream in(picture);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        return tokens;
    }
    static bottest::Face FaceNamed(const std::string& token) {
        using namespace bottest;
        if (token.empty()) throw std::invalid_argument("empty token");
        if (token[0] == 'J' || token[0] == 'Q') return joker(token.size() > 1 ? std::stoi(token.substr(1)) : 0, token[0] == 'Q');
        const std::string letters = "kbry";
        auto colour = letters.find(token[0]);
        if (colour == std::string::npos) throw std::invalid_argument("no colour in " + token);
        const bool second = token.back() == '\'';
        return {static_cast<Colour>(colour), std::stoi(token.substr(1, token.size() - 1 - (second ? 1 : 0))), second};
    }
    GameObject* PieceOf(const std::string& token) { return Make(FaceNamed(token))->Obj; }

    // The human's held tiles, laid on the rack as the picture shows from slot 0.
    void Rack(const std::string& picture) {
        std::vector<std::pair<int, GameObject*>> layout;
        auto tokens = Tokens(picture);
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i] != ".") layout.emplace_back(static_cast<int>(i), PieceOf(tokens[i]));
        PutOnRack(layout);
    }
    // A meld of the seat on the table, laid out as an opening lays it out; the reference holds
    // until the seat's next meld.
    TileGroup& Meld(int seat, const std::string& picture) {
        std::vector<bottest::Face> faces;
        for (auto& t : Tokens(picture)) faces.push_back(FaceNamed(t));
        return AddMeld(seat, faces);
    }
    // The meld as a picture of its records (jokers as J or Q with the number they carry).
    std::string Picture(const TileGroup& meld) {
        std::string out;
        for (const TileRef& t : meld) {
            if (!out.empty()) out += ' ';
            if (t->Obj->GetComponent<PieceHandler>()->isOkey) {
                out += t->Obj == JokerPiece(0) ? 'J' : 'Q';
            } else {
                const int c = ColourIndex(t->Color);
                out += c < 0 ? '?' : "kbry"[c];
            }
            out += std::to_string(t->Number);
        }
        return out;
    }
    static int ColourIndex(const std::string& word) {
        for (int c = 0; c < 4; ++c)
            if (word == bottest::kWords[c]) return c;
        return -1;
    }

    // The human's turn after a draw from the middle pile by touch.
    void DrawFromPile() {
        Vector3 top = Game().spawnedPieces.back()->transform.position;
        Touch(top, TouchPhase::Began);
        Touch(top, TouchPhase::Moved);
        Touch(top, TouchPhase::Ended);
    }
    // A normal (or given) hand in the human's turn after the draw, with this rack.
    void HumanDrew(const std::string& rack, int hand = 2) {
        StartHand(hand);
        DrawFromPile();
        Rack(rack);
        ClearLog();
    }

    int SlotHolding(const GameObject* piece) {
        for (int i = 0; i < 26; ++i)
            if (PieceOnSlot(i) == piece) return i;
        return -1;
    }
    bool Held(const GameObject* piece) {
        for (auto& t : Human().playerTiles)
            if (t->Obj == piece) return true;
        return false;
    }
    static bool Touchable(const GameObject* piece) { return piece->GetComponent<BoxCollider2D>()->enabled; }
    std::string LabelText(const std::string& name) { return Object(name).GetComponent<Label>()->text(); }
    bool Shown(const std::string& name) { return Object(name).activeInHierarchy(); }

    bool LoggedStarting(const std::string& prefix) {
        for (auto& [level, m] : log())
            if (m.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The log lines from the first one equal to `from` on.
    std::vector<std::string> LogFrom(const std::string& from) {
        std::vector<std::string> lines;
        bool on = false;
        for (auto& [level, m] : log()) {
            if (m == from) on = true;
            if (on) lines.push_back(m);
        }
        return lines;
    }
};
