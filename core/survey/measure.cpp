// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/survey/measure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace chartis {

namespace {

// A full circle is 400 grads, so π radians are 200.
double RadiansToGrads(double radians) { return radians * 200 / std::numbers::pi; }

// An end without a number is a place picked on the map and gets a general name instead.
std::string PointName(const SurveyEnd &end)
{
    return end.Number ? "σημείο " + std::to_string(*end.Number) : std::string("σημείο του χάρτη");
}

std::string Metres(double value) { return FixedText(value, 3) + " m"; }
std::string Grads(double value)
{
    // An azimuth a hair under 400 is shown as 0.
    std::string text = FixedText(value, 4);
    // The test is on the rounded text: 399.99996 is below 400 but would print as 400.0000.
    return (text == "400.0000" ? std::string("0.0000") : text) + " grad";
}

// Pads on the left to `width` characters (code points, not bytes).
std::string Right(const std::string &text, size_t width)
{
    size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. The heading σημείο is
    // 12 bytes but 6 characters, so a width of 10 adds 4 spaces.
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return std::string(width > characters ? width - characters : 0, ' ') + text;
}

std::string Coordinates(const SurveyEnd &end)
{
    std::string text = "X = " + FixedText(end.Place.X, 3) + "   Y = " + FixedText(end.Place.Y, 3);
    if (end.Elevation)
        text += "   H = " + FixedText(*end.Elevation, 3);
    return text;
}

// Twice the signed area of the triangle o, a, b: positive where b lies to the left of the way from
// o to a, 0 where the three are in line. For (0,0), (1,0), (0,1) it is 1.
double Cross(MapPoint o, MapPoint a, MapPoint b) { return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X); }

// Tests only the box around a and b, edges included. It tells whether p is on the side ab only
// when the three are already known to be in line.
bool Within(MapPoint a, MapPoint b, MapPoint p)
{
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y
           && p.Y <= std::max(a.Y, b.Y);
}

// Meet multiplies these signs rather than the cross products themselves, whose product could
// overflow or vanish.
int Sign(double value) { return (value > 0) - (value < 0); }

// Whether the sides ab and cd cross or touch.
bool Meet(MapPoint a, MapPoint b, MapPoint c, MapPoint d)
{
    // Each sign tells on which side of one line an end of the other side lies. Opposite signs in
    // both pairs mean a true crossing.
    const int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b));
    const int d3 = Sign(Cross(a, b, c)), d4 = Sign(Cross(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    // A sign of 0 puts an end on the other side's line; it touches only if it also lies within
    // that side's box. This covers sides that overlap on one line as well.
    return (d1 == 0 && Within(c, d, a)) || (d2 == 0 && Within(c, d, b)) || (d3 == 0 && Within(a, b, c))
           || (d4 == 0 && Within(a, b, d));
}

} // namespace

std::string FixedText(double value, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    std::array<char, 64> buffer{};
    // Below 9e15 a double still holds every whole number exactly and the scaled value fits 64
    // bits. The negated comparison sends NaN this way too, which must not reach the integer
    // conversion.
    if (!(std::abs(scaled) < 9e15)) {
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                       decimals);
        return std::string(buffer.data(), end.ptr);
    }
    // Halves to the even neighbour: the default rounding of nearbyint.
    const auto whole = static_cast<int64_t>(std::nearbyint(scaled));
    // The digits are made without the sign, so that the zeros and the point below can be placed by
    // counting from the right.
    const uint64_t magnitude = whole < 0 ? static_cast<uint64_t>(-whole) : static_cast<uint64_t>(whole);
    std::string digits = std::to_string(magnitude);
    const auto places = static_cast<size_t>(decimals);
    // Leaves at least one digit before the point: 0.005 with 3 decimals is 5, padded to 0005 and
    // printed as 0.005.
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    if (places > 0)
        digits.insert(digits.size() - places, 1, '.');
    // The sign comes from the rounded number, so -0.0004 with 3 decimals prints as 0.000 and not
    // as a negative zero.
    return (whole < 0 ? "-" : "") + digits;
}

// Clockwise from north, the positive Y axis, in grads from 0 up to but not including 400. The
// quotient is therefore dx / dy, not dy / dx. The rule tells DistanceAzimuthText which case to
// explain.
Azimuth AzimuthOf(double dx, double dy)
{
    // The axes are settled first: they give exact values, and the division below never meets a dy
    // of 0.
    if (dx == 0 && dy == 0)
        return {AzimuthRule::SamePoint, 0, 0};
    if (dx == 0)
        return dy > 0 ? Azimuth{AzimuthRule::North, 0, 0} : Azimuth{AzimuthRule::South, 0, 200};
    if (dy == 0)
        return dx > 0 ? Azimuth{AzimuthRule::East, 0, 100} : Azimuth{AzimuthRule::West, 0, 300};
    // The acute angle to the Y axis, between 0 and 100; the signs of dx and dy then place it in
    // its quadrant. For dx = -1 and dy = 1 it is 50, and the azimuth is 350.
    const double angle = RadiansToGrads(std::atan(std::abs(dx / dy)));
    if (dx > 0 && dy > 0)
        return {AzimuthRule::First, angle, angle};
    if (dx > 0)
        return {AzimuthRule::Second, angle, 200 - angle};
    if (dy < 0)
        return {AzimuthRule::Third, angle, 200 + angle};
    const double grads = 400 - angle;
    // With a tiny angle the subtraction rounds to 400 itself, which is given as 0 to keep the
    // range.
    return {AzimuthRule::Fourth, angle, grads >= 400 ? 0 : grads};
}

DistanceAzimuth MeasureDistanceAzimuth(const SurveyEnd &from, const SurveyEnd &to)
{
    DistanceAzimuth m;
    m.From = from;
    m.To = to;
    m.DX = to.Place.X - from.Place.X;
    m.DY = to.Place.Y - from.Place.Y;
    m.Distance = std::hypot(m.DX, m.DY);
    m.Direction = AzimuthOf(m.DX, m.DY);
    // The height values stay unset unless both ends have an elevation, and the text tests for
    // that.
    if (from.Elevation && to.Elevation) {
        m.DH = *to.Elevation - *from.Elevation;
        m.SlopeDistance = std::hypot(m.Distance, *m.DH);
        // With no horizontal distance the slope would divide by 0, so it stays unset while DH and
        // the slope distance are still given. For a distance of 100 and a DH of 5 the slope is 5 %
        // or about 3.18 grad.
        if (m.Distance > 0) {
            m.SlopePercent = *m.DH / m.Distance * 100;
            m.SlopeGrads = RadiansToGrads(std::atan(*m.DH / m.Distance));
        }
    }
    return m;
}

// Works on its own copy of the vertices, since repeated ones are removed. The indices in Terms and
// Crossing therefore refer to the reduced list, not to the caller's.
PolygonArea MeasureArea(std::vector<SurveyEnd> vertices)
{
    // The same place twice in a row is one vertex; so is a last that closes on the first.
    auto same = [](const SurveyEnd &a, const SurveyEnd &b) { return a.Place == b.Place; };
    // Places are compared exactly, and the first of a run is kept, with its number.
    vertices.erase(std::unique(vertices.begin(), vertices.end(), same), vertices.end());
    while (vertices.size() > 1 && same(vertices.front(), vertices.back()))
        vertices.pop_back();
    PolygonArea area;
    const size_t n = vertices.size();
    // Returned without Terms, which is how AreaText knows that there is no polygon.
    if (n < 3)
        return area;
    for (size_t i = 0; i < n; ++i) {
        const MapPoint &p = vertices[i].Place;
        const MapPoint &next = vertices[(i + 1) % n].Place;
        // n is added before 1 is taken away, because the index is unsigned and would wrap below 0
        // at the first vertex.
        const MapPoint &previous = vertices[(i + n - 1) % n].Place;
        AreaTerm term{vertices[i], next.Y - previous.Y, 0};
        term.Product = p.X * term.Difference;
        // The square (0,0), (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8, so an area of 4. The sum
        // is positive for vertices given anticlockwise and negative for clockwise ones.
        area.TwiceArea += term.Product;
        area.Perimeter += std::hypot(next.X - p.X, next.Y - p.Y);
        area.Terms.push_back(term);
    }
    area.Area = std::abs(area.TwiceArea) / 2;
    for (size_t i = 0; i < n && !area.Crossing; ++i) {
        const MapPoint a = vertices[i].Place, b = vertices[(i + 1) % n].Place;
        // A side that turns straight back over the one before it.
        const MapPoint before = vertices[(i + n - 1) % n].Place;
        // In line with a, and with a positive dot product, both neighbours lie in the same
        // direction from it. Coming from (0,0) to (5,0) and going on to (2,0) is caught; a vertex
        // in the middle of a straight side has a negative product and passes.
        if (Cross(a, before, b) == 0 && Within(a, before, b) + Within(a, b, before) > 0
            && (b.X - a.X) * (before.X - a.X) + (b.Y - a.Y) * (before.Y - a.Y) > 0) {
            area.Crossing = std::pair{(i + n - 1) % n, i};
            break;
        }
        // Starts two sides on, as side i + 1 shares a vertex with side i and would always count as
        // touching it.
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // neighbours through the closing vertex
            if (Meet(a, b, vertices[j].Place, vertices[(j + 1) % n].Place)) {
                // The first pair found is enough: this leaves the inner loop, and the outer one
                // stops on its condition.
                area.Crossing = std::pair{i, j};
                break;
            }
        }
    }
    return area;
}

std::string DistanceAzimuthText(const DistanceAzimuth &m)
{
    std::string t;
    t += "Απόσταση και αζιμούθιο από " + PointName(m.From) + " σε " + PointName(m.To) + "\n";
    t += "  Αρχή (1):  " + Coordinates(m.From) + "\n";
    t += "  Τέλος (2): " + Coordinates(m.To) + "\n\n";
    t += "ΔX = X2 − X1 = " + Metres(m.DX) + "\n";
    t += "ΔY = Y2 − Y1 = " + Metres(m.DY) + "\n";
    t += "S = √(ΔX² + ΔY²) = " + Metres(m.Distance) + "\n";
    const Azimuth &az = m.Direction;
    // Built ahead for the four quadrant cases. The other cases drop it, and there the quotient may
    // not be a finite number.
    const std::string alpha = "α = arctan |ΔX / ΔY| = arctan " + FixedText(std::abs(m.DX / m.DY), 6) + " = "
                              + Grads(az.Angle) + "\n";
    const std::string azimuth = Grads(az.Grads) + " (" + FixedText(az.Grads * GradsToDegrees, 4) + "°)";
    switch (az.Rule) {
    case AzimuthRule::SamePoint: t += "Τα δύο σημεία συμπίπτουν (ΔX = ΔY = 0): το αζιμούθιο δεν ορίζεται.\n"; break;
    case AzimuthRule::North: t += "ΔX = 0, ΔY > 0: η διεύθυνση είναι ο βορράς, Az = " + azimuth + "\n"; break;
    case AzimuthRule::East: t += "ΔX > 0, ΔY = 0: η διεύθυνση είναι η ανατολή, Az = " + azimuth + "\n"; break;
    case AzimuthRule::South: t += "ΔX = 0, ΔY < 0: η διεύθυνση είναι ο νότος, Az = " + azimuth + "\n"; break;
    case AzimuthRule::West: t += "ΔX < 0, ΔY = 0: η διεύθυνση είναι η δύση, Az = " + azimuth + "\n"; break;
    case AzimuthRule::First: t += alpha + "ΔX > 0, ΔY > 0: 1ο τεταρτημόριο, Az = α = " + azimuth + "\n"; break;
    case AzimuthRule::Second: t += alpha + "ΔX > 0, ΔY < 0: 2ο τεταρτημόριο, Az = 200 − α = " + azimuth + "\n"; break;
    case AzimuthRule::Third: t += alpha + "ΔX < 0, ΔY < 0: 3ο τεταρτημόριο, Az = 200 + α = " + azimuth + "\n"; break;
    case AzimuthRule::Fourth: t += alpha + "ΔX < 0, ΔY > 0: 4ο τεταρτημόριο, Az = 400 − α = " + azimuth + "\n"; break;
    }
    // Ends here without heights, so the lines below may take DH and SlopeDistance as set;
    // MeasureDistanceAzimuth sets both together.
    if (!m.DH) {
        t += "Υψομετρική διαφορά και κλίση: μόνο όταν και τα δύο άκρα είναι σημεία της αποτύπωσης.\n";
        return t;
    }
    t += "ΔH = H2 − H1 = " + Metres(*m.DH) + "\n";
    if (m.SlopePercent && m.SlopeGrads) {
        t += "Κλίση = ΔH / S = " + FixedText(*m.SlopePercent, 3) + " %\n";
        t += "Γωνία κλίσης = arctan(ΔH / S) = " + Grads(*m.SlopeGrads) + "\n";
    } else {
        t += "Κλίση: δεν ορίζεται, η οριζόντια απόσταση είναι 0.\n";
    }
    t += "Κεκλιμένη απόσταση = √(S² + ΔH²) = " + Metres(*m.SlopeDistance) + "\n";
    return t;
}

std::string AreaText(const PolygonArea &a)
{
    std::string t;
    const size_t n = a.Terms.size();
    if (n < 3)
        return "Εμβαδόν: χρειάζονται τουλάχιστον τρεις διαφορετικές κορυφές.\n";
    t += "Εμβαδόν πολυγώνου " + std::to_string(n) + " κορυφών:";
    for (size_t i = 0; i < n; ++i)
        t += (i == 0 ? " " : ", ") + PointName(a.Terms[i].Vertex);
    t += "\n\n2E = Σ Xi (Yi+1 − Yi−1)\n\n";
    // These widths must match those of the rows below, or the columns no longer line up.
    t += Right("i", 4) + Right("σημείο", 10) + Right("Xi", 16) + Right("Yi", 16) + Right("Yi+1 − Yi−1", 16)
         + Right("Xi (Yi+1 − Yi−1)", 22) + "\n";
    for (size_t i = 0; i < n; ++i) {
        const AreaTerm &term = a.Terms[i];
        // Vertices are counted from 1 in the table; one without a point number shows a dash.
        t += Right(std::to_string(i + 1), 4) + Right(term.Vertex.Number ? std::to_string(*term.Vertex.Number) : "-", 10)
             + Right(FixedText(term.Vertex.Place.X, 3), 16) + Right(FixedText(term.Vertex.Place.Y, 3), 16)
             + Right(FixedText(term.Difference, 3), 16) + Right(FixedText(term.Product, 3), 22) + "\n";
    }
    t += "\n2E = " + FixedText(a.TwiceArea, 3) + " m²";
    if (a.TwiceArea > 0)
        t += " (θετικό: οι κορυφές δόθηκαν αριστερόστροφα)";
    else if (a.TwiceArea < 0)
        t += " (αρνητικό: οι κορυφές δόθηκαν δεξιόστροφα)";
    // One στρέμμα is 1000 m².
    t += "\nE = |2E| / 2 = " + FixedText(a.Area, 3) + " m² = " + FixedText(a.Area / 1000, 6) + " στρέμματα\n";
    t += "Περίμετρος = " + Metres(a.Perimeter) + "\n";
    if (a.Crossing) {
        const auto [first, second] = *a.Crossing;
        // Side i runs from vertex i to the next one, and the last side closes on vertex 0.
        auto side = [&](size_t i) {
            return PointName(a.Terms[i].Vertex) + " – " + PointName(a.Terms[(i + 1) % n].Vertex);
        };
        // Loops that turn opposite ways cancel in the sum: (0,0), (2,2), (2,0), (0,2) gives an
        // area of 0. The figures are still printed, so this warning has to go with them.
        t += "\nΠροσοχή: το πολύγωνο τέμνει τον εαυτό του (η πλευρά " + side(first) + " συναντά την πλευρά "
             + side(second) + "): ο τύπος δεν δίνει τότε το εμβαδόν που περικλείεται.\n";
    }
    return t;
}

} // namespace chartis
