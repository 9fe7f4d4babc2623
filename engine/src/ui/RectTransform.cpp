/*
 * Lays out a UI element from its parent's rect and converts between its local space and the
 * screen. Refresh asks the parent first, up to the root canvas, then stores the rect and places
 * the Transform. The m_applied fields remember what was last written, so the next Refresh can tell
 * a Transform moved by other code from an edited anchoredPosition. Inside a LayoutPass an element
 * is laid out once; outside one, each query lays it out again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace lb {

void RectTransform::Reflect(Schema<RectTransform>& s) {
    s.Field("anchorMin", &RectTransform::anchorMin);
    s.Field("anchorMax", &RectTransform::anchorMax);
    s.Field("pivot", &RectTransform::pivot);
    s.Field("anchoredPosition", &RectTransform::anchoredPosition);
    s.Field("sizeDelta", &RectTransform::sizeDelta);
    s.Field("ignoreSafeArea", &RectTransform::ignoreSafeArea);
}

static Vec2 LocalXY(const Transform& t) {
    const Vec3 p = t.localPosition();
    return {p.x, p.y};
}

namespace {
unsigned g_passCount = 0;   // passes begun so far
unsigned g_activePass = 0;  // the pass under way, 0 for none
}  // namespace

// Passes may nest: the inner one takes a new number, so elements are laid out afresh in it, and
// the destructor brings the outer number back.
RectTransform::LayoutPass::LayoutPass() : m_outer(g_activePass) {
    // 0 means "no pass": skip it when the counter wraps.
    if (++g_passCount == 0) ++g_passCount;
    g_activePass = g_passCount;
}

RectTransform::LayoutPass::~LayoutPass() { g_activePass = m_outer; }

void RectTransform::Refresh() {
    if (g_activePass != 0) {
        // A change made after this element was laid out in the pass is not picked up until a later
        // pass or a call outside one.
        if (m_pass == g_activePass) return;
        m_pass = g_activePass;
    }
    Transform& t = transform();
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        // The canvas must set its Transform first, because the position recorded below is read
        // back from it.
        canvas->Refresh();
        m_rect = canvas->rect();
        m_laidOut = true;
        m_appliedLocal = LocalXY(t);
        m_appliedAnchored = anchoredPosition;
        m_appliedParent = t.parent();
        return;
    }

    Rect parentRect;  // a parent that is no UI element: empty, at its origin
    if (Transform* p = t.parent()) {
        GameObject& po = p->gameObject();
        if (auto* pc = po.GetComponent<Canvas>(); pc && pc->isRootCanvas()) {
            // The canvas's own RectTransform, if any, only mirrors the canvas.
            if (auto* prt = po.GetComponent<RectTransform>()) prt->Refresh();
            else pc->Refresh();
            parentRect = ignoreSafeArea ? pc->rect() : pc->SafeRect();
        } else if (auto* prt = po.GetComponent<RectTransform>()) {
            // rect() refreshes the parent, which does the same for its own parent, so layout runs
            // from the top down.
            parentRect = prt->rect();
        }
    }
    // On one axis, a parent from -400 to 400 with anchors 0 and 1 gives a0 = -400 and a1 = 400. A
    // sizeDelta of -20 makes the size 780, and with pivot 0.5 the rect starts at -390 and base is
    // 0.
    const Vec2 a0 = parentRect.min() + anchorMin * parentRect.size();
    const Vec2 a1 = parentRect.min() + anchorMax * parentRect.size();
    const Vec2 size = (a1 - a0) + sizeDelta;
    m_rect = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    const Vec2 base = a0 + (a1 - a0) * pivot;

    const Vec2 current = LocalXY(t);
    // An edited anchoredPosition wins over a moved Transform: this branch needs it unchanged since
    // the last layout. The first layout has nothing to compare with and goes to Place.
    if (m_laidOut && anchoredPosition == m_appliedAnchored &&
        (current != m_appliedLocal || t.parent() != m_appliedParent)) {
        // Code moved or re-parented the Transform: it keeps its place.
        anchoredPosition = current - base;
        m_appliedLocal = current;
        m_appliedAnchored = anchoredPosition;
        m_appliedParent = t.parent();
        return;
    }
    Place(base + anchoredPosition);
}

void RectTransform::Place(Vec2 local) {
    Transform& t = transform();
    const Vec3 lp = t.localPosition();
    // Layout owns x and y only; z stays as it was.
    if (lp.x != local.x || lp.y != local.y) t.SetLocalPosition(Vec3{local.x, local.y, lp.z});
    m_laidOut = true;
    // Read back from the Transform instead of copying local, so the exact comparison in Refresh is
    // against what it really holds.
    m_appliedLocal = LocalXY(t);
    m_appliedAnchored = anchoredPosition;
    m_appliedParent = t.parent();
}

Rect RectTransform::rect() {
    Refresh();
    return m_rect;
}

Vec2 RectTransform::LocalToScreenPoint(Vec2 local) {
    Refresh();
    const Vec3 p = transform().TransformPoint(Vec3{local.x, local.y, 0});
    return {p.x, p.y};
}

Rect RectTransform::ScreenRect() {
    // Refreshing comes before TransformPoint, as it may move the Transform.
    Refresh();
    const Rect r = m_rect;
    const Vec2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    Vec2 lo{0, 0}, hi{0, 0};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = transform().TransformPoint(Vec3{corners[i].x, corners[i].y, 0});
        const Vec2 q{p.x, p.y};
        // The first corner seeds both bounds; starting from zero would stretch the box to the
        // screen origin. For a rotated element the result is the upright box around it.
        lo = i == 0 ? q : glm::min(lo, q);
        hi = i == 0 ? q : glm::max(hi, q);
    }
    return Rect::FromMinMax(lo, hi);
}

// Does no layout itself, so callers refresh first, as Contains does. On failure local is left
// untouched.
bool RectTransform::ScreenToLocal(Vec2 screenPoint, Vec2& local) const {
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
    // The screen looks down z: solve M * (u, v, 0, 1) = (screen.x, screen.y, any).
    const Mat4 m = transform().localToWorldMatrix();
    // The matrix is indexed by column, then row. With scale 2 and an x offset of 100, det is 4 and
    // screen x 300 gives rx = 200, so u = 2 * 200 / 4 = 100.
    const double a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const double det = a * d - b * c;
    // A determinant near zero means the element is scaled flat or seen edge-on, where no single
    // local point matches.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    const double rx = double(screenPoint.x) - m[3][0];
    const double ry = double(screenPoint.y) - m[3][1];
    const double u = (d * rx - b * ry) / det;
    const double v = (a * ry - c * rx) / det;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    local = Vec2{float(u), float(v)};
    return true;
}

bool RectTransform::Contains(Vec2 screenPoint) {
    Refresh();
    Vec2 local;
    return ScreenToLocal(screenPoint, local) && m_rect.Contains(local);
}

bool RectTransform::SetAnimatedValue(const std::string& property, const float* values, int count) {
    Vec2* target = property == "anchoredPosition" ? &anchoredPosition
                   : property == "sizeDelta"      ? &sizeDelta
                                                  : nullptr;
    if (!target || count < 2 || !values) return false;
    // Both numbers must be finite or neither is stored; the property still counts as handled. The
    // new value takes effect at the next layout.
    if (std::isfinite(values[0]) && std::isfinite(values[1])) *target = Vec2{values[0], values[1]};
    return true;
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, Vec2& local) {
    // Brings the Transform up to date before its matrix is inverted.
    rect.Refresh();
    return rect.ScreenToLocal(screenPoint, local);
}

}  // namespace lb
