#include "table/IstakaDestination.hpp"
#include "platform/GameObject.hpp"
#include "player/DragDrop2D.hpp"

void IstakaDestination::SetPiece(GameObject* _piece) {
    piece = _piece;
    if (!_piece) return;
    _piece->transform.position = transform().position + Vector3{0, 0, -0.01f};
    if (auto* drag = _piece->GetComponent<DragDrop2D>()) drag->tempDest = this;
}
