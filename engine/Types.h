/*
 * The types are plain values with inline arithmetic: they share no state and ask for no order of
 * calls. A default-constructed value is usable at once, as zero geometry, the identity transform
 * or opaque white. Points pass through AffineTransform::apply, and concat, inverse and applyToRect
 * keep to the same column-vector convention. Rectangles come back from a transform as axis-aligned
 * bounds, so a rotated shape is not preserved. Comparisons are exact, with no tolerance for float
 * rounding.
 */
#pragma once
// Plain value types shared by the whole engine: points, sizes, rectangles,
// affine transforms, colours and blend functions.
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

struct Point {
    float x = 0, y = 0;
    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(float k) const { return {x * k, y * k}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    // Exact per component: two points reached by different float arithmetic can differ in the last
    // bit and compare unequal.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
    Point midpoint(const Point& o) const { return {(x + o.x) / 2, (y + o.y) / 2}; }
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    Size operator*(float k) const { return {width * k, height * k}; }
};

// The origin is the minimum corner, and the size is taken to be non-negative without a check. A
// width of -10 at x = 0 gives min 0 and max -10, so containsPoint rejects every point.
struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }
    // Edges count as inside, so a touch on the border hits.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Two rectangles miss only if one lies strictly beyond the other on some axis. Shared
        // edges therefore intersect: Rect(0,0,10,10) and Rect(10,0,5,5) meet at x = 10, because 10
        // < 10 is false.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// Column-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `first`.
    AffineTransform concat(const AffineTransform& first) const {
        // Order matters. With this scaling by 2 and `first` moving by (3, 0), tx becomes 2 * 3 =
        // 6, so (1, 0) maps to 8, the same as moving to 4 and then doubling.
        AffineTransform r;
        r.a = a * first.a + c * first.b;
        r.b = b * first.a + d * first.b;
        r.c = a * first.c + c * first.d;
        r.d = b * first.c + d * first.d;
        r.tx = a * first.tx + c * first.ty + tx;
        r.ty = b * first.tx + d * first.ty + ty;
        return r;
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0, has no inverse. The identity
        // is answered instead, so a caller that must tell the two apart has to test the
        // determinant itself.
        if (det == 0) return {};
        float k = 1.0f / det;
        AffineTransform r;
        r.a = d * k; r.b = -b * k; r.c = -c * k; r.d = a * k;
        // The offset is undone in the inverted axes. For scale 2 and tx = 6, det is 4 and tx
        // becomes (0 - 2 * 6) / 4 = -3, so 8 maps back to 8 * 0.5 - 3 = 1.
        r.tx = (c * ty - d * tx) * k;
        r.ty = (b * tx - a * ty) * k;
        return r;
    }
    Rect applyToRect(const Rect& rc) const;
};

inline Rect AffineTransform::applyToRect(const Rect& rc) const {
    // All four corners are needed, since a rotation or skew can make any of them the extreme one.
    // A quarter turn (a=0, b=1, c=-1, d=0) takes Rect(0,0,4,2) to Rect(-2,0,2,4).
    Point p[4] = {apply({rc.getMinX(), rc.getMinY()}), apply({rc.getMaxX(), rc.getMinY()}),
                  apply({rc.getMinX(), rc.getMaxY()}), apply({rc.getMaxX(), rc.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::fmin(minX, q.x); maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y); maxY = std::fmax(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color4B() = default;
    Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    Color4F() = default;
    Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by 255 maps the byte range onto 0 to 1, with 255 giving exactly 1.
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};

namespace blend {
// The values match OpenGL's blend factor constants, so they can go to glBlendFunc without a
// mapping; do not renumber them.
constexpr unsigned ZERO = 0;
constexpr unsigned ONE = 1;
constexpr unsigned SRC_COLOR = 0x300;
constexpr unsigned ONE_MINUS_SRC_COLOR = 0x301;
constexpr unsigned SRC_ALPHA = 0x302;
constexpr unsigned ONE_MINUS_SRC_ALPHA = 0x303;
constexpr unsigned DST_ALPHA = 0x304;
constexpr unsigned ONE_MINUS_DST_ALPHA = 0x305;
constexpr unsigned DST_COLOR = 0x306;
constexpr unsigned ONE_MINUS_DST_COLOR = 0x307;
}  // namespace blend

struct BlendFunc {
    // The default pair suits premultiplied alpha: source + destination * (1 - source alpha). A
    // half-covered white of 0.5 over 0.4 gives 0.5 + 0.4 * 0.5 = 0.7.
    unsigned src = blend::ONE;
    unsigned dst = blend::ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

// An ordered list of control points for the spline actions.
class PointArray {
public:
    PointArray() = default;
    explicit PointArray(std::vector<Point> pts) : m_points(std::move(pts)) {}
    void addControlPoint(const Point& p) { m_points.push_back(p); }
    size_t count() const { return m_points.size(); }
    // Index clamped into range; an empty array answers the origin.
    Point getControlPointAtIndex(long i) const {
        if (m_points.empty()) return {};
        // The index is signed so that a neighbour before the first point can be asked for: with
        // three points, -1 answers point 0 and 5 answers point 2.
        if (i < 0) i = 0;
        if (i >= (long)m_points.size()) i = (long)m_points.size() - 1;
        return m_points[(size_t)i];
    }
    PointArray reverse() const { return PointArray(std::vector<Point>(m_points.rbegin(), m_points.rend())); }
    PointArray clone() const { return *this; }
    // A reference into this array: adding a control point may reallocate and invalidate iterators
    // and element references taken from it.
    const std::vector<Point>& points() const { return m_points; }

private:
    std::vector<Point> m_points;
};

}  // namespace engine
