"""A small anti-aliased rasteriser: flat shapes given by signed distances, origin bottom left."""
import math


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def mix(a, b, t):
    """Colour a to colour b by t (both RGBA tuples of 0..255)."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def shade(colour, amount):
    """Darker (amount < 0) or lighter (amount > 0) version of a colour, same alpha."""
    target = (0, 0, 0) if amount < 0 else (255, 255, 255)
    t = abs(amount)
    return tuple(int(round(colour[i] + (target[i] - colour[i]) * t)) for i in range(3)) + (colour[3],)


class Shape:
    """A shape: its signed distance (negative inside), bounding box and row spans."""

    def __init__(self, sdf, box, span=None):
        self.sdf = sdf
        self.box = box    # (x0, y0, x1, y1) in pixels
        self.span = span  # span(y, grow) -> (xl, xr) or None; None: every pixel of the box

    def grown(self, by):
        """The same shape grown outwards (negative: shrunk) by `by` pixels."""
        x0, y0, x1, y1 = self.box
        inner = self.sdf
        span = self.span
        return Shape(lambda x, y: inner(x, y) - by, (x0 - by, y0 - by, x1 + by, y1 + by),
                     None if span is None else (lambda y, g: span(y, g + by)))


def circle(cx, cy, r):
    def sdf(x, y):
        return math.hypot(x - cx, y - cy) - r

    def span(y, grow):
        rr = r + grow
        dy = y - cy
        if rr <= 0 or abs(dy) >= rr:
            return None
        dx = math.sqrt(rr * rr - dy * dy)
        return (cx - dx, cx + dx)

    return Shape(sdf, (cx - r, cy - r, cx + r, cy + r), span)


def ellipse(cx, cy, rx, ry):
    # An approximate distance (exact on the axes), plenty for soft flat shapes.
    def sdf(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1.0) * min(rx, ry)

    return Shape(sdf, (cx - rx, cy - ry, cx + rx, cy + ry))


def rounded_box(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2, (y1 - y0) / 2

    def sdf(x, y):
        qx = abs(x - cx) - hx + radius
        qy = abs(y - cy) - hy + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    def span(y, grow):
        r = max(radius + grow, 0.0)
        ex, ey = hx + grow, hy + grow
        dy = abs(y - cy)
        if ex <= 0 or dy >= ey:
            return None
        inset = 0.0
        corner = dy - (ey - r)
        if corner > 0:
            inset = r - math.sqrt(max(r * r - corner * corner, 0.0))
        return (cx - ex + inset, cx + ex - inset)

    return Shape(sdf, (x0, y0, x1, y1), span)


def polygon(points, radius=0.0):
    """A convex or concave polygon, its corners rounded by `radius` (points wound either way)."""
    n = len(points)

    def sdf(x, y):
        best = float('inf')
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey))
            dx, dy = wx - ex * t, wy - ey * t
            best = min(best, dx * dx + dy * dy)
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        d = math.sqrt(best)
        return (-d if inside else d) - radius

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(sdf, (min(xs) - radius, min(ys) - radius, max(xs) + radius, max(ys) + radius))


def ring(shape, width):
    """The band of `width` pixels just inside a shape's edge."""
    inner = shape.sdf
    return Shape(lambda x, y: abs(inner(x, y) + width / 2) - width / 2, shape.box)


class Canvas:
    """RGBA pixels, row 0 at the bottom; straight (not premultiplied) alpha."""

    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def vertical_gradient(self, bottom, top):
        for y in range(self.height):
            row = bytes(mix(bottom, top, y / max(self.height - 1, 1)))
            start = y * self.width * 4
            self.pixels[start:start + self.width * 4] = row * self.width

    def blend(self, x, y, colour, coverage):
        a = colour[3] / 255.0 * coverage
        if a <= 0.0:
            return
        i = (y * self.width + x) * 4
        p = self.pixels
        da = p[i + 3] / 255.0
        out = a + da * (1.0 - a)
        if out <= 0.0:
            return
        for c in range(3):
            p[i + c] = int(round((colour[c] * a + p[i + c] * da * (1.0 - a)) / out))
        p[i + 3] = int(round(out * 255.0))

    def fill(self, shape, colour):
        """Draws a shape with a one-pixel soft edge."""
        x0, y0, x1, y1 = shape.box
        ylo, yhi = max(int(math.floor(y0)) - 1, 0), min(int(math.ceil(y1)) + 1, self.height)
        solid = bytes(colour) if colour[3] == 255 else None
        for y in range(ylo, yhi):
            fy = y + 0.5
            if shape.span is None:
                outer, inner = (x0, x1), None
            else:
                outer = shape.span(fy, 1.0)
                if outer is None:
                    continue
                inner = shape.span(fy, -1.0)
            xs = max(int(math.floor(outer[0])) - 1, 0)
            xe = min(int(math.ceil(outer[1])) + 1, self.width)
            if inner is not None:
                il = max(int(math.ceil(inner[0])), xs)
                ir = min(int(math.floor(inner[1])), xe)
            else:
                il = ir = xs
            if ir > il:
                self._run(y, il, ir, colour, solid)
                self._edge(shape, y, fy, xs, il, colour)
                self._edge(shape, y, fy, ir, xe, colour)
            else:
                self._edge(shape, y, fy, xs, xe, colour)

    def _run(self, y, xl, xr, colour, solid):
        if solid is not None:
            start = (y * self.width + xl) * 4
            self.pixels[start:start + (xr - xl) * 4] = solid * (xr - xl)
        else:
            for x in range(xl, xr):
                self.blend(x, y, colour, 1.0)

    def _edge(self, shape, y, fy, xl, xr, colour):
        sdf = shape.sdf
        for x in range(xl, xr):
            coverage = clamp01(0.5 - sdf(x + 0.5, fy))
            if coverage > 0.0:
                self.blend(x, y, colour, coverage)

    def outlined(self, shape, colour, outline=None, width=4.0):
        """The house style: a flat fill inside a soft, darker outline of the same hue."""
        self.fill(shape, outline if outline is not None else shade(colour, -0.28))
        self.fill(shape.grown(-width), colour)

    def rgba_rows_top_down(self):
        """The rows as a PNG stores them, top row first."""
        stride = self.width * 4
        return [bytes(self.pixels[y * stride:(y + 1) * stride]) for y in range(self.height - 1, -1, -1)]
