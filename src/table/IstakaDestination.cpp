#include "table/IstakaDestination.hpp"
#include "platform/GameObject.hpp"
#include "player/DragDrop2D.hpp"

void IstakaDestination::SetPiece(GameObject* _piece) {
    piece = _piece;
    if (!_piece) return;
    _piece->transform.position = transform().position + Vector3{0, 0, -0.01f};
    if (auto* drag = _piece->GetComponent<DragDrop2D>()) {
        // A piece put on a slot is out of the pointer's hand: an arrangement wins over a drag.
        drag->EndDrag();
        drag->tempDest = this;
    }
}
