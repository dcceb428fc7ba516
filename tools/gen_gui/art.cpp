#include "art.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr float kPi = 3.14159265f;

// The fourth number is the opacity. Painters derive their shades from this palette with Mix and
// WithAlpha, so a change here reaches many images at once.
constexpr Colour kInk = {0.08f, 0.10f, 0.14f, 1.0f};
constexpr Colour kSteelLight = {0.88f, 0.92f, 0.96f, 1.0f};
constexpr Colour kSteelMid = {0.62f, 0.70f, 0.80f, 1.0f};
constexpr Colour kSteelDark = {0.20f, 0.27f, 0.36f, 1.0f};
constexpr Colour kNight = {0.09f, 0.12f, 0.18f, 1.0f};
constexpr Colour kDeep = {0.05f, 0.07f, 0.11f, 1.0f};
constexpr Colour kCyan = {0.30f, 0.86f, 0.96f, 1.0f};
constexpr Colour kGreen = {0.30f, 0.86f, 0.38f, 1.0f};
constexpr Colour kRed = {0.92f, 0.28f, 0.22f, 1.0f};
constexpr Colour kAmber = {1.00f, 0.72f, 0.25f, 1.0f};
constexpr Colour kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

float W(const Canvas& c) { return static_cast<float>(c.width); }
float H(const Canvas& c) { return static_cast<float>(c.height); }

// A bevelled panel: gradient body, a thin highlight under the top edge and
// a dark border.
void Panel(Canvas& c, float x0, float y0, float x1, float y1, float radius, const Colour& top, const Colour& bottom,
           const Colour& border, float borderWidth) {
    const Distance box = RoundedBox(x0, y0, x1, y1, radius);
    c.Fill(box, Vertical(y0, y1, top, bottom));
    // The second box starts four pixels lower and reaches past both sides, so cutting it away
    // leaves a thin strip that follows the rounded top.
    c.Fill(Subtract(RoundedBox(x0 + 3, y0 + 3, x1 - 3, y0 + (y1 - y0) * 0.45f, radius * 0.7f),
                    RoundedBox(x0 - 10, y0 + 7, x1 + 10, y1 + 40, radius)),
           WithAlpha(kWhite, 0.25f));
    // Drawn last so that the border covers the edges of the body.
    c.Stroke(box, borderWidth, border);
}

// An arrow head pointing along (dx, dy) centred at (cx, cy).
Distance Arrow(float cx, float cy, float size, float dx, float dy) {
    // The direction turned by a quarter, used to spread the base corners. (dx, dy) should have
    // length 1, since it scales the whole head.
    const float px = -dy, py = dx;
    // The tip lies one size ahead, the base 0.7 behind and one size to either side. With size 20
    // pointing right from the origin the corners are (20, 0), (-14, 20) and (-14, -20).
    return Triangle(cx + dx * size, cy + dy * size, cx - dx * size * 0.7f + px * size,
                    cy - dy * size * 0.7f + py * size, cx - dx * size * 0.7f - px * size,
                    cy - dy * size * 0.7f - py * size);
}

// Both states use the same box, so swapping the images changes the colours and not the outline.
void Button(Canvas& c, bool pressed) {
    // Buttons lean up to 12 degrees: keep a margin so the corners stay inside.
    if (pressed) {
        Panel(c, 10, 14, W(c) - 10, H(c) - 14, 22, {0.18f, 0.46f, 0.66f, 1}, {0.07f, 0.20f, 0.36f, 1}, kCyan, 4);
    } else {
        Panel(c, 10, 14, W(c) - 10, H(c) - 14, 22, kSteelLight, kSteelMid, kSteelDark, 4);
    }
}

void Toggle(Canvas& c, bool on) {
    const float h = H(c), w = W(c);
    const Colour body = on ? kGreen : kRed;
    // A radius of half the pill's height makes the ends full half circles.
    const Distance pill = RoundedBox(6, 10, w - 6, h - 10, (h - 20) / 2);
    c.Fill(pill, Vertical(10, h - 10, Mix(body, kWhite, 0.25f), Mix(body, kInk, 0.35f)));
    c.Stroke(pill, 3, Mix(body, kInk, 0.6f));
    // Five pixels less than the end radius, which leaves an even gap around the knob.
    const float r = (h - 20) / 2 - 5;
    // On a canvas of 128 by 64 the radius is 17, and the knob sits at x = 100 when on and at 28
    // when off.
    const float kx = on ? w - 6 - 5 - r : 6 + 5 + r;
    c.Fill(Circle(kx, h / 2, r), Vertical(h / 2 - r, h / 2 + r, kSteelLight, kSteelMid));
    c.Stroke(Circle(kx, h / 2, r), 2, kSteelDark);
    // A lit bar on the on side, a dim one on the off side.
    const float bx = on ? 6 + (h - 20) / 2 + 4 : w - 6 - (h - 20) / 2 - 4;
    // The bar stands at the end the knob has left free.
    c.Fill(Segment(bx, h / 2 - 12, bx, h / 2 + 12, 3), WithAlpha(kWhite, on ? 0.9f : 0.5f));
}

void SliderArrow(Canvas& c, float dx, float dy, bool lit) {
    const float w = W(c), h = H(c);
    // Inset and corner radius follow the shorter side, so the frame keeps its proportions on
    // canvases of other sizes.
    const float inset = std::min(w, h) * 0.08f;
    Panel(c, inset, inset, w - inset, h - inset, std::min(w, h) * 0.22f, lit ? Mix(kGreen, kWhite, 0.2f) : kNight,
          lit ? Mix(kGreen, kInk, 0.4f) : kDeep, lit ? Mix(kGreen, kWhite, 0.5f) : kSteelDark, 2);
    // The head reaches further forward than back, so it is set two pixels against its direction to
    // look centred.
    c.Fill(Arrow(w / 2 - dx * 2, h / 2 - dy * 2, std::min(w, h) * 0.25f, dx, dy), lit ? kWhite : kCyan);
}

void SliderTrack(Canvas& c) {
    const float w = W(c), h = H(c);
    // The shape of the canvas picks the layout, which lets one painter serve both track images. A
    // square counts as horizontal.
    const bool vertical = h > w;
    const Distance groove =
        vertical ? RoundedBox(w / 2 - 7, 8, w / 2 + 7, h - 8, 7) : RoundedBox(14, h / 2 - 8, w - 14, h / 2 + 8, 8);
    c.Fill(groove, kDeep);
    c.Stroke(groove, 2, kSteelDark);
    const int ticks = vertical ? 12 : 11;
    for (int i = 0; i < ticks; ++i) {
        // Dividing by one less than the count puts the first tick at 0 and the last at exactly 1.
        const float t = static_cast<float>(i) / static_cast<float>(ticks - 1);
        if (vertical) {
            // The ticks run from 20 pixels below the top to 20 above the bottom, along the left
            // edge.
            const float y = 20 + t * (h - 40);
            c.Fill(Segment(2, y, 6, y, 1), WithAlpha(kCyan, 0.6f));
        } else {
            // Eleven ticks, 37 pixels apart, from x = 51 to 421. These are fixed pixels and do not
            // follow the canvas width, so a different width needs new numbers.
            const float x = 51 + t * 370;
            // Ticks 0, 5 and 10 are twelve pixels long, the others six.
            c.Fill(Segment(x, h / 2 + 14, x, h / 2 + (i % 5 == 0 ? 26 : 20), 1.2f), WithAlpha(kCyan, 0.7f));
        }
    }
}

void Knob(Canvas& c) {
    const float w = W(c), h = H(c);
    Panel(c, 6, 4, w - 6, h - 4, 10, kSteelLight, kSteelMid, kSteelDark, 3);
    const bool vertical = h > w;
    // Three grip lines, seven pixels apart around the middle, running across the longer side of
    // the knob.
    for (int i = -1; i <= 1; ++i) {
        const float o = static_cast<float>(i) * 7.0f;
        if (vertical) {
            c.Fill(Segment(w / 2 - 9, h / 2 + o, w / 2 + 9, h / 2 + o, 1.3f), kSteelDark);
        } else {
            c.Fill(Segment(w / 2 + o, h / 2 - 14, w / 2 + o, h / 2 + 14, 1.5f), kSteelDark);
        }
    }
}

void Blank(Canvas& c) {
    const Distance box = RoundedBox(1, 2, W(c) - 1, H(c) - 2, 8);
    // The fill stays partly transparent, from 0.70 at the top to 0.85 at the bottom, so whatever
    // lies behind the image shows through.
    c.Fill(box, Vertical(2, H(c) - 2, WithAlpha(kNight, 0.70f), WithAlpha(kDeep, 0.85f)));
    c.Stroke(box, 1.5f, WithAlpha(kSteelMid, 0.45f));
}

// Five by seven letters, drawn as small lit cubes like the ships' voxels.
void TitleLogo(Canvas& c) {
    // Rows run from top to bottom. A cell is drawn for '#' and left empty for other characters, so
    // each string must hold five of them.
    static const char* kGlyphs[7][7] = {
        {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"},  // Q
        {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},  // U
        {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},  // A
        {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"},  // R
        {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"},  // N
        {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"},  // E
        {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"},  // L
    };
    const float cell = 20.0f;
    // Five cells and a gap of 1.6 cells: 132 pixels from one letter to the next.
    const float letterWidth = cell * 5 + cell * 1.6f;
    // The gap after the last letter is taken off before centring. The word is 7 * 132 - 32 = 892
    // pixels wide, so a canvas of 1024 starts it at x = 66.
    const float startX = (W(c) - (letterWidth * 7 - cell * 1.6f)) / 2;
    const float startY = (H(c) - cell * 7) / 2 - 6;
    for (int letter = 0; letter < 7; ++letter) {
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (kGlyphs[letter][row][column] != '#') continue;
                const float x = startX + static_cast<float>(letter) * letterWidth + static_cast<float>(column) * cell;
                const float y = startY + static_cast<float>(row) * cell;
                // The hue moves from 0.52 at the first letter to 0.64 at the last.
                const Colour face = Mix(Hue(0.52f + 0.02f * static_cast<float>(letter)), kWhite, 0.35f);
                // The shadow falls to the lower right, by four pixels. Cubes are drawn left to
                // right and top to bottom, so the face of a later neighbour covers the part that
                // reaches into its cell.
                c.Fill(RoundedBox(x + 4, y + 4, x + cell + 3, y + cell + 3, 3), WithAlpha(kDeep, 0.8f));
                c.Fill(RoundedBox(x, y, x + cell - 1, y + cell - 1, 3),
                       Vertical(y, y + cell, face, Mix(face, kInk, 0.45f)));
                c.Stroke(RoundedBox(x, y, x + cell - 1, y + cell - 1, 3), 1.0f, WithAlpha(kInk, 0.6f));
            }
        }
    }
    // One glow for the box around the whole word, after the letters. The word is centred, so its
    // right edge is the width less startX.
    c.Glow(RoundedBox(startX, startY, W(c) - startX, startY + cell * 7, 6), 14, WithAlpha(kCyan, 0.25f));
}

void Crosshair(Canvas& c, const Colour& colour, bool rainbow) {
    // Taken from the width and used on both axes, so the canvas has to be square.
    const float m = W(c) / 2;
    // Captures by value, so the paint holds its own copy of the colour and the centre.
    const Paint paint = [=](float x, float y) {
        // Turns the angle around the centre from -pi..pi into 0..1; straight to the right is angle
        // 0 and so hue 0.5. The colour argument has no effect in this case.
        return rainbow ? Hue((std::atan2(y - m, x - m) + kPi) / (2 * kPi)) : colour;
    };
    // The four arms stop six pixels short of the centre, which leaves room for the dot.
    Distance cross = Segment(m, 4, m, m - 6, 2.2f);
    cross = Union(cross, Segment(m, m + 6, m, W(c) - 4, 2.2f));
    cross = Union(cross, Segment(4, m, m - 6, m, 2.2f));
    cross = Union(cross, Segment(m + 6, m, W(c) - 4, m, 2.2f));
    // A dark outline keeps it readable over bright voxels.
    c.Fill([cross](float x, float y) { return cross(x, y) - 1.6f; }, WithAlpha(kInk, 0.65f));
    // Goes over the outline, which is the same shape grown by 1.6 pixels: subtracting from a
    // distance moves its zero line outwards.
    c.Fill(cross, paint);
    c.Fill(Circle(m, m, 1.8f), paint);
}

// A ring with a dot: the ship's centre, shaped unlike the reticle's cross.
void ShipCentre(Canvas& c) {
    const float m = W(c) / 2;
    const Distance ring = Ring(m, m, m - 8, 2.0f);
    c.Fill([ring](float x, float y) { return ring(x, y) - 1.6f; }, WithAlpha(kInk, 0.65f));
    c.Fill(ring, kGreen);
    c.Fill(Circle(m, m, 2.2f), kGreen);
}

void Gauge(Canvas& c) {
    // The centre sits six pixels below the middle of the canvas. The radius comes from the width
    // alone, so the height must leave room for it.
    const float cx = W(c) / 2, cy = H(c) / 2 + 6, r = W(c) / 2 - 12;
    c.Fill(Circle(cx, cy, r), Vertical(cy - r, cy + r, kNight, kDeep));
    c.Stroke(Circle(cx, cy, r), 6, kSteelMid);
    c.Stroke(Circle(cx, cy, r - 5), 2, kSteelDark);
    for (int i = 0; i <= 20; ++i) {
        // Sweeps 270 degrees. With y pointing down, i = 0 lies at the lower left, i = 10 at the
        // top and i = 20 at the lower right.
        const float a = kPi * (0.75f + 1.5f * static_cast<float>(i) / 20.0f);
        // Each fifth tick is 22 pixels long, the others 10; their outer ends share one circle.
        const float inner = r - (i % 5 == 0 ? 34 : 22);
        // Ticks 16 to 20 are red, which is the scale from 80 percent upwards.
        const Colour tick = i >= 16 ? kRed : kCyan;
        c.Fill(Segment(cx + std::cos(a) * inner, cy + std::sin(a) * inner, cx + std::cos(a) * (r - 12),
                       cy + std::sin(a) * (r - 12), i % 5 == 0 ? 2.5f : 1.5f),
               tick);
    }
    c.Fill(Circle(cx, cy, 14), kSteelMid);
}

void GaugeDial(Canvas& c, const Colour& colour) {
    const float w = W(c), h = H(c);
    // The needle points straight up, with its tip two pixels below the top edge.
    c.Fill(Triangle(w / 2, 2, w - 2, h - 12, 2, h - 12), colour);
    // Painted second, so the round foot covers the base of the triangle. Its lowest point is two
    // pixels above the bottom edge.
    c.Fill(Circle(w / 2, h - w / 2 - 1, w / 2 - 1), Mix(colour, kInk, 0.3f));
}

// The block panel at the bottom left: bezels around the windows where the
// component, material and facing boxes and the tool lamps show through.
void BlockSelect(Canvas& c) {
    const float h = H(c);
    // GUI coordinates have y up from the bottom; the image's rows run down.
    auto window = [h](float x0, float y0, float x1, float y1, float radius) {
        // The upper GUI edge y1 becomes the first image row. With a height of 400, the window from
        // y = 50 to 103 covers rows 297 to 350. Columns shift right by one pixel.
        return RoundedBox(x0 + 1, h - y1, x1 + 1, h - y0, radius);
    };
    const Distance component = window(27, 50, 308, 103, 9);
    const Distance material = window(25, 168, 308, 225, 9);
    const Distance facing = window(52, 260, 165, 376, 12);
    const Distance lamps = window(50, 108, 314, 162, 12);
    // The two boxes overlap and are joined before painting, so the stroke below follows one
    // outline with no seam between them.
    const Distance body = Union(window(4, 30, 332, 244, 22), window(30, 236, 190, 398, 22));
    Distance holes = Union(Union(component, material), Union(facing, lamps));
    // Cutting the holes out of the shape leaves those pixels untouched, which is what keeps the
    // windows open; painting them afterwards could not make them transparent again.
    c.Fill(Subtract(body, holes), Vertical(h - 398, h - 30, WithAlpha(kNight, 0.78f), WithAlpha(kDeep, 0.9f)));
    c.Stroke(body, 3, WithAlpha(kSteelMid, 0.9f));
    for (const Distance& hole : {component, material, facing, lamps}) {
        c.Stroke(hole, 3, kSteelDark);
        // Adding to the distance shrinks the shape, so the cyan line runs 2.5 pixels inside the
        // edge of the opening.
        c.Stroke([hole](float x, float y) { return hole(x, y) + 2.5f; }, 1.2f, WithAlpha(kCyan, 0.7f));
    }
}

void SelectBox(Canvas& c, bool material) {
    const float w = W(c), h = H(c);
    Panel(c, 2, 2, w - 2, h - 2, 10, {0.98f, 0.90f, 0.70f, 1}, {0.90f, 0.74f, 0.45f, 1}, {0.45f, 0.32f, 0.14f, 1}, 2);
    // Half the size of the icon: 13 pixels on a canvas 50 high.
    const float cy = h / 2, s = h * 0.26f;
    if (material) {
        c.Fill(RoundedBox(14, cy - s, 14 + 2 * s, cy + s, 4), Vertical(cy - s, cy + s, kAmber, kRed));
        c.Stroke(RoundedBox(14, cy - s, 14 + 2 * s, cy + s, 4), 1.5f, kInk);
    } else {
        // A small cube: top, left and right faces.
        const float x = 14 + s;
        c.Fill(Triangle(x, cy - s, x + s, cy - s * 0.5f, x - s, cy - s * 0.5f), kSteelLight);
        // The first point works out to (x, cy), the corner nearest the viewer. Each side face is
        // two triangles that share the diagonal from its outer top corner to the bottom point (x,
        // cy + s).
        c.Fill(Triangle(x, cy - s * 0.5f + s * 0.5f, x + s, cy - s * 0.5f, x, cy + s), kSteelMid);
        c.Fill(Triangle(x - s, cy - s * 0.5f, x, cy, x, cy + s), kSteelMid);
        c.Fill(Triangle(x - s, cy - s * 0.5f, x - s, cy + s * 0.5f, x, cy + s), kSteelDark);
        c.Fill(Triangle(x + s, cy - s * 0.5f, x, cy + s, x + s, cy + s * 0.5f), Mix(kSteelMid, kInk, 0.3f));
    }
}

// Facing pictures: a square tile with an arrow, a dot (towards you), a
// cross (away from you) or the circling arrows of automatic facing.
void Facing(Canvas& c, char kind) {
    const float w = W(c), h = H(c), cx = w / 2, cy = h / 2;
    Panel(c, 6, 6, w - 6, h - 6, 16, kNight, kDeep, kSteelMid, 3);
    const Colour ink = kCyan;
    switch (kind) {
        case 'r':
        case 'l':
        case 'u':
        case 'd': {
            // Image rows run downwards, so 'd' has a positive dy and 'u' a negative one.
            const float dx = kind == 'r' ? 1.0f : kind == 'l' ? -1.0f : 0.0f;
            const float dy = kind == 'd' ? 1.0f : kind == 'u' ? -1.0f : 0.0f;
            // The shaft runs from 30 pixels behind the centre to 8 ahead. The head spans 0 to 34
            // ahead, so the two overlap and leave no gap.
            c.Fill(Segment(cx - dx * 30, cy - dy * 30, cx + dx * 8, cy + dy * 8, 7), ink);
            c.Fill(Arrow(cx + dx * 14, cy + dy * 14, 20, dx, dy), ink);
            break;
        }
        case 'f':
            c.Stroke(Circle(cx, cy, 30), 6, ink);
            c.Fill(Circle(cx, cy, 10), ink);
            break;
        case 'b':
            c.Stroke(Circle(cx, cy, 30), 6, ink);
            c.Fill(
                Union(Segment(cx - 16, cy - 16, cx + 16, cy + 16, 4), Segment(cx - 16, cy + 16, cx + 16, cy - 16, 4)),
                ink);
            break;
        // Takes 'a' and also any character not listed above.
        default: {
            const Distance arc = [=](float x, float y) {
                const float a = std::atan2(y - cy, x - cx);
                const bool gap = std::fabs(std::sin(a)) < 0.25f && std::cos(a) * 1.0f > -2.0f && std::fabs(a) < 0.5f;
                // A band of radius 28 and half-width 5, so it covers radii from 23 to 33.
                const float ring = std::fabs(std::hypot(x - cx, y - cy) - 28) - 5;
                // In the gaps the distance is raised to at least 3, which counts as outside, so
                // nothing is painted there. The left gap needs two tests because the angle jumps
                // from pi to -pi on that side.
                return gap || (std::fabs(a - kPi) < 0.5f || std::fabs(a + kPi) < 0.5f) ? std::max(ring, 3.0f) : ring;
            };
            c.Fill(arc, kGreen);
            // The heads sit beside the gaps, pointing down on the right and up on the left, so the
            // pair turns clockwise on screen.
            c.Fill(Arrow(cx + 28, cy + 10, 12, 0, 1), kGreen);
            c.Fill(Arrow(cx - 28, cy - 10, 12, 0, -1), kGreen);
            break;
        }
    }
}

void Lamp(Canvas& c, const Colour& colour, bool lit) {
    // The seven pixels of margin match the width of the glow, which would otherwise run off the
    // canvas.
    const float cx = W(c) / 2, cy = H(c) / 2, r = std::min(W(c), H(c)) / 2 - 7;
    if (lit) c.Glow(Circle(cx, cy, r), 7, WithAlpha(colour, 0.6f));
    // An unlit lamp is grey whatever colour was passed.
    const Colour body = lit ? colour : Colour{0.28f, 0.30f, 0.34f, 1};
    c.Fill(Circle(cx, cy, r), [=](float x, float y) {
        // Measured from a point up and to the left of the centre, which places the highlight
        // there. The value is 0 at that point, about 0.31 at the centre and about 0.93 at the far
        // rim.
        const float d = std::hypot(x - (cx - r * 0.35f), y - (cy - r * 0.35f)) / (r * 1.6f);
        return Mix(Mix(body, kWhite, lit ? 0.7f : 0.3f), Mix(body, kInk, 0.4f), std::min(d, 1.0f));
    });
    c.Stroke(Circle(cx, cy, r), 2, kSteelDark);
}

void Temperature(Canvas& c, int kind) {
    const float w = W(c), h = H(c);
    // Kind 0 points down, kind 1 is a red bar and kind 2 a triangle with an exclamation mark.
    // Other kinds leave the canvas as it was.
    if (kind == 0) c.Fill(Triangle(w / 2, h - 2, 2, 2, w - 2, 2), kWhite);
    if (kind == 1) c.Fill(RoundedBox(1, 2, w - 1, h - 2, 6), Vertical(2, h - 2, kRed, Mix(kRed, kInk, 0.4f)));
    if (kind == 2) {
        c.Fill(Triangle(w / 2, 2, w - 1, h - 2, 1, h - 2), kAmber);
        c.Fill(Segment(w / 2, 9, w / 2, h - 9, 1.5f), kInk);
        c.Fill(Circle(w / 2, h - 5.5f, 1.5f), kInk);
    }
}

void TabBackground(Canvas& c) {
    const float w = W(c), h = H(c);
    const Distance box = RoundedBox(4, 4, w - 4, h - 4, 30);
    c.Fill(box, Vertical(4, h - 4, WithAlpha(kNight, 0.92f), WithAlpha(kDeep, 0.95f)));
    c.Stroke(box, 5, kSteelMid);
    // Ten pixels inside the frame, with a radius smaller by eight so that the two curves run
    // nearly parallel.
    c.Stroke(RoundedBox(14, 14, w - 14, h - 14, 22), 1.5f, WithAlpha(kCyan, 0.5f));
}

void TabDivider(Canvas& c) {
    const float w = W(c), h = H(c);
    c.Glow(Segment(w / 2, 30, w / 2, h - 30, 1.5f), 16, WithAlpha(kCyan, 0.35f));
    // Drawn after the glow, so the line itself stays sharp.
    c.Fill(Segment(w / 2, 30, w / 2, h - 30, 1.5f), kCyan);
}

void TabTab(Canvas& c) {
    const float w = W(c), h = H(c);
    // The box reaches 30 pixels past the bottom, which puts its lower corners outside the image.
    // The second box cuts it straight at h - 6, so only the upper corners are round and the lower
    // edge still gets a stroke.
    const Distance tab = Subtract(RoundedBox(8, 10, w - 8, h + 30, 28), RoundedBox(-10, h - 6, w + 10, h + 60, 1));
    c.Fill(tab, Vertical(10, h, kSteelLight, kSteelMid));
    c.Stroke(tab, 3, kSteelDark);
}

void TabButton(Canvas& c, bool ok, bool bright) {
    const float cx = W(c) / 2, cy = H(c) / 2, r = W(c) / 2 - 8;
    const Colour tone = ok ? kGreen : kRed;
    // The dull version goes a little over halfway towards the dark panel colour and has no glow.
    const Colour body = bright ? tone : Mix(tone, kDeep, 0.55f);
    if (bright) c.Glow(Circle(cx, cy, r), 7, WithAlpha(tone, 0.5f));
    c.Fill(Circle(cx, cy, r), Vertical(cy - r, cy + r, Mix(body, kWhite, 0.2f), Mix(body, kInk, 0.3f)));
    c.Stroke(Circle(cx, cy, r), 3, bright ? kWhite : kSteelDark);
    const Colour mark = bright ? kWhite : kSteelMid;
    if (ok) {
        // A short stroke down to the right, then a longer one up. They share the point (cx - 6, cy
        // + 17), so the tick has no break.
        c.Fill(Union(Segment(cx - 22, cy, cx - 6, cy + 17, 6), Segment(cx - 6, cy + 17, cx + 24, cy - 18, 6)), mark);
    } else {
        c.Fill(Union(Segment(cx - 18, cy - 18, cx + 18, cy + 18, 6), Segment(cx - 18, cy + 18, cx + 18, cy - 18, 6)),
               mark);
    }
}

void InfoWindow(Canvas& c) {
    const float w = W(c), h = H(c);
    const Distance box = RoundedBox(4, 4, w - 4, h - 4, 18);
    c.Fill(box, [=](float, float y) {
        // Every third row is dimmed to 85 percent, while the opacity stays the same across the
        // window.
        const float scan = static_cast<int>(y) % 3 == 0 ? 0.85f : 1.0f;
        return Colour{0.02f * scan, 0.09f * scan, 0.04f * scan, 0.92f};
    });
    c.Stroke(box, 4, {0.0f, 0.55f, 0.2f, 1});
    c.Glow(box, 4, {0.0f, 0.9f, 0.3f, 0.3f});
}

void Crt(Canvas& c) {
    const float w = W(c), h = H(c);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // The half pixel takes the middle of the pixel, so the range -1..1 is symmetrical
            // about the centre.
            const float nx = (static_cast<float>(x) + 0.5f) / w * 2 - 1;
            const float ny = (static_cast<float>(y) + 0.5f) / h * 2 - 1;
            // Clear in the middle, about 0.32 halfway along an edge and held at 0.75 in the
            // corners. Darkening starts where the squared distance passes 0.55.
            const float vignette = std::clamp((nx * nx + ny * ny - 0.55f) * 0.7f, 0.0f, 0.75f);
            const float scan = y % 4 == 0 ? 0.16f : 0.0f;
            // Replaces the pixel instead of blending, so anything drawn before is lost. Rows are
            // stored one after another. The opacity reaches at most 0.75 + 0.16 = 0.91.
            c.pixels[static_cast<size_t>(y) * c.width + x] = {0.0f, 0.06f, 0.02f, std::min(1.0f, vignette + scan)};
        }
    }
}

void ExpandSign(Canvas& c, bool plus, bool bright) {
    // Used for both axes, so the sign needs a square canvas.
    const float m = W(c) / 2;
    const Colour ink = bright ? kWhite : Colour{0.59f, 0.59f, 0.59f, 1};
    c.Stroke(RoundedBox(2, 2, W(c) - 2, H(c) - 2, 5), 2, ink);
    c.Fill(Segment(7, m, W(c) - 7, m, 1.6f), ink);
    // The plus is the minus with one more bar, so the two images line up when swapped.
    if (plus) c.Fill(Segment(m, 7, m, H(c) - 7, 1.6f), ink);
}

const std::map<std::string, std::function<void(Canvas&)>>& Drawings() {
    static const std::map<std::string, std::function<void(Canvas&)>> drawings = {
        {"gui/button.png", [](Canvas& c) { Button(c, false); }},
        {"gui/buttondown.png", [](Canvas& c) { Button(c, true); }},
        {"gui/togglegreen.png", [](Canvas& c) { Toggle(c, true); }},
        {"gui/togglered.png", [](Canvas& c) { Toggle(c, false); }},
        {"gui/sliderarrowleftdark.png", [](Canvas& c) { SliderArrow(c, -1, 0, false); }},
        {"gui/sliderarrowleftgreen.png", [](Canvas& c) { SliderArrow(c, -1, 0, true); }},
        {"gui/sliderarrowrightdark.png", [](Canvas& c) { SliderArrow(c, 1, 0, false); }},
        {"gui/sliderarrowrightgreen.png", [](Canvas& c) { SliderArrow(c, 1, 0, true); }},
        {"gui/sliderbackground.png", SliderTrack},
        {"gui/slider.png", Knob},
        {"gui/sliderarrowupdark.png", [](Canvas& c) { SliderArrow(c, 0, -1, false); }},
        {"gui/sliderarrowupgreen.png", [](Canvas& c) { SliderArrow(c, 0, -1, true); }},
        {"gui/sliderarrowdowndark.png", [](Canvas& c) { SliderArrow(c, 0, 1, false); }},
        {"gui/sliderarrowdowngreen.png", [](Canvas& c) { SliderArrow(c, 0, 1, true); }},
        {"gui/slidervert.png", Knob},
        {"gui/sliderbackgroundvert2.png", SliderTrack},
        {"gui/blankbutton2.png", Blank},
        {"gui/listentry.png", Blank},
        {"gui/titlelogo.png", TitleLogo},
        {"hud/crosshairorange.png",
         [](Canvas& c) {
             Crosshair(c, {1.0f, 0.55f, 0.1f, 1}, false);
         }},
        {"hud/crosshairred.png", [](Canvas& c) { Crosshair(c, kRed, false); }},
        {"hud/crosshairgreen.png", [](Canvas& c) { Crosshair(c, kGreen, false); }},
        {"hud/crosshairblue.png",
         [](Canvas& c) {
             Crosshair(c, {0.3f, 0.55f, 1.0f, 1}, false);
         }},
        {"hud/crosshairyellow.png",
         [](Canvas& c) {
             Crosshair(c, {1.0f, 0.92f, 0.2f, 1}, false);
         }},
        {"hud/crosshairrainbow.png", [](Canvas& c) { Crosshair(c, kWhite, true); }},
        {"hud/shipcentre.png", ShipCentre},
        {"hud/gauge.png", Gauge},
        {"hud/gaugedialblack.png", [](Canvas& c) { GaugeDial(c, kInk); }},
        {"hud/gaugedialyellow.png", [](Canvas& c) { GaugeDial(c, kAmber); }},
        {"hud/gaugedialblue.png", [](Canvas& c) { GaugeDial(c, kCyan); }},
        {"hud/blockselect.png", BlockSelect},
        {"hud/componentselect.png", [](Canvas& c) { SelectBox(c, false); }},
        {"hud/materialselect.png", [](Canvas& c) { SelectBox(c, true); }},
        {"hud/rotationselectauto.png", [](Canvas& c) { Facing(c, 'a'); }},
        {"hud/rotationselectright.png", [](Canvas& c) { Facing(c, 'r'); }},
        {"hud/rotationselectleft.png", [](Canvas& c) { Facing(c, 'l'); }},
        {"hud/rotationselectup.png", [](Canvas& c) { Facing(c, 'u'); }},
        {"hud/rotationselectdown.png", [](Canvas& c) { Facing(c, 'd'); }},
        {"hud/rotationselectfront.png", [](Canvas& c) { Facing(c, 'f'); }},
        {"hud/rotationselectback.png", [](Canvas& c) { Facing(c, 'b'); }},
        {"hud/temperatureindicator.png", [](Canvas& c) { Temperature(c, 0); }},
        {"hud/temperatureindicatorred.png", [](Canvas& c) { Temperature(c, 1); }},
        {"hud/temperatureover.png", [](Canvas& c) { Temperature(c, 2); }},
        {"hud/offlight.png", [](Canvas& c) { Lamp(c, kInk, false); }},
        {"hud/redlight.png", [](Canvas& c) { Lamp(c, kRed, true); }},
        {"hud/greenlight.png", [](Canvas& c) { Lamp(c, kGreen, true); }},
        {"hud/bluelight.png",
         [](Canvas& c) {
             Lamp(c, {0.3f, 0.55f, 1.0f, 1}, true);
         }},
        {"hud/yellowlight.png",
         [](Canvas& c) {
             Lamp(c, {1.0f, 0.9f, 0.2f, 1}, true);
         }},
        {"gui/tabbackground.png", TabBackground},
        {"gui/tabdivider.png", TabDivider},
        {"gui/tabtab.png", TabTab},
        {"gui/tabokdull.png", [](Canvas& c) { TabButton(c, true, false); }},
        {"gui/tabokbright.png", [](Canvas& c) { TabButton(c, true, true); }},
        {"gui/tabcanceldull.png", [](Canvas& c) { TabButton(c, false, false); }},
        {"gui/tabcancelbright.png", [](Canvas& c) { TabButton(c, false, true); }},
        {"misc/infowindow.png", InfoWindow},
        {"misc/crt.png", Crt},
        {"misc/clear.png", [](Canvas&) {}},
        {"gui/expandplusdull.png", [](Canvas& c) { ExpandSign(c, true, false); }},
        {"gui/expandplusbright.png", [](Canvas& c) { ExpandSign(c, true, true); }},
        {"gui/expandminusdull.png", [](Canvas& c) { ExpandSign(c, false, false); }},
        {"gui/expandminusbright.png", [](Canvas& c) { ExpandSign(c, false, true); }},
    };
    return drawings;
}

}  // namespace

bool DrawArt(const std::string& file, Canvas& canvas) {
    // The path must match a key exactly, folder and letter case included.
    const auto found = Drawings().find(file);
    // An unknown path leaves the canvas untouched. The entry for misc/clear.png draws nothing
    // either but still returns true, so an empty picture can be told from a missing one.
    if (found == Drawings().end()) return false;
    found->second(canvas);
    return true;
}
