/*
 * Finds the box colliders under a point. ForEachHit walks the engine's colliders, drops those that
 * are disabled, inactive or about to be destroyed, and leaves the geometry to
 * BoxCollider2D::OverlapPoint. The two queries differ in keeping the nearest hit or sorting the
 * whole list, and z serves for that order alone, not for the hit test.
 */
#include "platform/Physics2D.hpp"
#include <algorithm>
#include "platform/BoxCollider2D.hpp"
#include "platform/Engine.hpp"

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    const Transform& t = transform();
    // Into the object's frame: undo position, rotation about z, then scale.
    Vector3 d{p.x - t.position.x, p.y - t.position.y, 0};
    Vector3 r = t.right();
    float len = std::sqrt(r.x * r.x + r.y * r.y);
    // Cosine and sine come straight from the right vector; one with no length in the plane counts
    // as unrotated.
    float c = len > 0 ? r.x / len : 1, s = len > 0 ? r.y / len : 0;
    float lx = d.x * c + d.y * s, ly = -d.x * s + d.y * c;
    // A mirrored object has a negative scale, which would make the half size negative and the box
    // impossible to hit. Size 2 at scale -3 gives a half size of 3.
    float sx = std::fabs(t.localScale.x), sy = std::fabs(t.localScale.y);
    float hx = size.x * sx / 2, hy = size.y * sy / 2;
    lx -= offset.x * sx;
    ly -= offset.y * sy;
    return lx >= -hx && lx <= hx && ly >= -hy && ly <= hy;
}

namespace {
template <class F>
void ForEachHit(Vector2 p, F&& f) {
    for (BoxCollider2D* box : Engine::Current().colliders()) {
        GameObject& o = box->gameObject();
        if (!box->enabled || o.markedForDestruction() || !o.activeInHierarchy()) continue;
        if (box->OverlapPoint(p)) f(box, &o);
    }
}
}  // namespace

BoxCollider2D* Physics2D::OverlapPoint(Vector2 p) {
    BoxCollider2D* best = nullptr;
    float bestZ = 0;
    ForEachHit(p, [&](BoxCollider2D* box, GameObject* o) {
        // Strictly less, so the earlier collider keeps a tie.
        if (!best || o->transform.position.z < bestZ) { best = box; bestZ = o->transform.position.z; }
    });
    return best;
}

std::vector<Hit2D> Physics2D::OverlapPointAll(Vector2 p) {
    std::vector<Hit2D> hits;
    ForEachHit(p, [&](BoxCollider2D* box, GameObject* o) { hits.push_back({box, o, o->tag}); });
    // Stable, so equal depths stay in collider order, in line with the single query.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit2D& a, const Hit2D& b) {
        return a.object->transform.position.z < b.object->transform.position.z;
    });
    return hits;
}
