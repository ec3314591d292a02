#include "exchange/DxfSplineBezier.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Degrees above this are refused: the work per span grows with its cube.
constexpr int kMaxDegree = 11;

struct Homogeneous {
    double x = 0, y = 0, z = 0, w = 1;
};

Homogeneous Blend(const Homogeneous& p, const Homogeneous& q, double alpha)
{
    const double beta = 1 - alpha;
    return {beta * p.x + alpha * q.x, beta * p.y + alpha * q.y, beta * p.z + alpha * q.z,
            beta * p.w + alpha * q.w};
}

// A spline whose degree, knots and weights fit its control points.
struct Checked {
    int degree = 0;
    const std::vector<double>* knots = nullptr;
    std::vector<Homogeneous> points; // weighted
    bool rational = false;
};

bool Check(const DxfSpline& spline, Checked& out)
{
    const int p = spline.degree;
    const std::size_t count = spline.controlPoints.size();
    if (p < 1 || p > kMaxDegree || count < std::size_t(p) + 1 ||
        spline.knots.size() != count + std::size_t(p) + 1)
        return false;
    for (std::size_t i = 0; i < spline.knots.size(); ++i)
        if (!std::isfinite(spline.knots[i]) || (i > 0 && spline.knots[i] < spline.knots[i - 1]))
            return false;
    // The curve runs over [knot p, knot count]; it must not be empty.
    if (!(spline.knots[std::size_t(p)] < spline.knots[count]))
        return false;
    const bool weighted = spline.weights.size() == count;
    out.degree = p;
    out.knots = &spline.knots;
    out.points.resize(count);
    out.rational = false;
    for (std::size_t i = 0; i < count; ++i) {
        const DxfPoint& c = spline.controlPoints[i];
        const double w = weighted ? spline.weights[i] : 1.0;
        if (!std::isfinite(w) || w <= 0)
            return false;
        if (w != 1.0)
            out.rational = true;
        out.points[i] = {c.x * w, c.y * w, c.z * w, w};
    }
    return true;
}

// The polar form of the span [knot k, knot k + 1) at the parameters t[0..p-1] (de Boor's
// scheme with a parameter per step); t all equal evaluates the curve.
Homogeneous Blossom(const Checked& s, std::size_t k, const double* t)
{
    const int p = s.degree;
    const std::vector<double>& u = *s.knots;
    std::array<Homogeneous, kMaxDegree + 1> d;
    for (int j = 0; j <= p; ++j)
        d[std::size_t(j)] = s.points[k - std::size_t(p) + std::size_t(j)];
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const std::size_t i = k - std::size_t(p) + std::size_t(j);
            const double alpha = (t[r - 1] - u[i]) / (u[i + std::size_t(p) + 1 - std::size_t(r)] - u[i]);
            d[std::size_t(j)] = Blend(d[std::size_t(j) - 1], d[std::size_t(j)], alpha);
        }
    return d[std::size_t(p)];
}

DxfPoint Project(const Homogeneous& h)
{
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

// The knot spans of the curve: k with knot k < knot k + 1, from knot p to knot count.
template <typename Visit> void ForEachSpan(const Checked& s, Visit visit)
{
    const std::vector<double>& u = *s.knots;
    const std::size_t last = s.points.size() - 1;
    for (std::size_t k = std::size_t(s.degree); k <= last; ++k)
        if (u[k] < u[k + 1])
            visit(k);
}

} // namespace

std::vector<DxfPoint> DxfSplineBezierPoints(const DxfSpline& spline)
{
    Checked s;
    if (!Check(spline, s) || s.rational || s.degree > 3)
        return {};
    const int p = s.degree;
    const std::vector<double>& u = *s.knots;
    std::vector<DxfPoint> out;
    ForEachSpan(s, [&](std::size_t k) {
        // Bezier point m of the span is the polar form at (a x (p - m), b x m).
        std::array<DxfPoint, 4> bezier;
        for (int m = 0; m <= p; ++m) {
            double t[3];
            for (int j = 0; j < p; ++j)
                t[j] = j < p - m ? u[k] : u[k + 1];
            bezier[std::size_t(m)] = Project(Blossom(s, k, t));
        }
        std::array<DxfPoint, 4> cubic = bezier;
        auto mix = [](const DxfPoint& a, const DxfPoint& b, double f) {
            return DxfPoint{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
        };
        if (p == 1)
            cubic = {bezier[0], mix(bezier[0], bezier[1], 1.0 / 3), mix(bezier[0], bezier[1], 2.0 / 3),
                     bezier[1]};
        else if (p == 2)
            cubic = {bezier[0], mix(bezier[0], bezier[1], 2.0 / 3), mix(bezier[2], bezier[1], 2.0 / 3),
                     bezier[2]};
        if (out.empty())
            out.push_back(cubic[0]);
        out.insert(out.end(), cubic.begin() + 1, cubic.end());
    });
    return out;
}

std::vector<DxfPoint> DxfSplineCurvePoints(const DxfSpline& spline, int perSpan)
{
    Checked s;
    if (!Check(spline, s) || perSpan < 1)
        return {};
    const std::vector<double>& u = *s.knots;
    std::vector<DxfPoint> out;
    std::array<double, kMaxDegree> t;
    std::size_t lastSpan = 0;
    ForEachSpan(s, [&](std::size_t k) {
        for (int i = 0; i < perSpan; ++i) {
            t.fill(u[k] + (u[k + 1] - u[k]) * i / perSpan);
            out.push_back(Project(Blossom(s, k, t.data())));
        }
        lastSpan = k;
    });
    t.fill(u[lastSpan + 1]);
    out.push_back(Project(Blossom(s, lastSpan, t.data())));
    return out;
}
