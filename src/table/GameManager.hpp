#pragma once
#include <array>
#include <string>
#include <vector>
#include "platform/Component.hpp"
#include "platform/Sprite.hpp"
#include "table/Tile.hpp"

class Bot;
class Button;
class DontDestroy;
class GameObject;
class Player;

// Sets the table up for a hand and holds the table state the other components share.
class GameManager final : public Component {
public:
    Button* seriDizBtn = nullptr;
    Button* ciftDizBtn = nullptr;
    std::vector<Sprite> pieces;                    // 53 faces: black, blue, red, yellow 1-13, false joker
    std::vector<GameObject*> istakaDestinations;   // rack slots; slot 13 begins the second row
    GameObject* tileTemplate = nullptr;
    float zOffset = -0.01f;
    std::vector<GameObject*> spawnedPieces;        // the middle pile; the last element is the top
    std::vector<Bot*> bots;
    int pieceCount = 0;
    GameObject* okey = nullptr;                    // the indicator tile; none in a riziko hand
    std::vector<Sprite> duplicatedPieces;
    GameObject* preDest = nullptr;                 // seat 3's discard spot, the human's left discard
    bool canTakePieceFromMid = false;
    GameObject* midCover = nullptr;
    bool playersTurn = false;
    Sprite okeyCover;
    bool rizikoGame = false;
    DontDestroy* dontDestroy = nullptr;
    std::array<GameObject*, 4> texts{};            // score labels by seat
    GameObject* gameCountUI = nullptr;
    GameObject* remainingTileCountUI = nullptr;
    Player* player = nullptr;
    std::array<GameObject*, 3> names{};            // name labels of seats 1 to 3

    void OnStart() override;
    void OnQuit() override;

    void UpdateRemainingTileCount();
    void OpenPlacementButton();
    void TaslariYerlestir(const std::vector<TileGroup>& playerTiles, const std::vector<TileRef>& seriyeGiremeyenlerListesi);

    template <class T>
    static std::vector<T> DuplicateElements(const std::vector<T>& list) {
        std::vector<T> doubled;
        doubled.reserve(list.size() * 2);
        for (auto& e : list) { doubled.push_back(e); doubled.push_back(e); }
        return doubled;
    }

private:
    void SetPieceHandler(GameObject& piece);
    void ArrangeOkeyAndFakeOkey();
    void SetOkey(GameObject& piece);
    void ShuffleMid();
    void DistributePieces();
    void RemoveAllPiece();
    Sequence UpdateScore();
    template <class T>
    static void ShuffleList(std::vector<T>& list);
};
