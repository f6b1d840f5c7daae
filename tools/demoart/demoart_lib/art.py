"""What the demo's pictures and sounds look and sound like. Every file is a function of nothing."""
import math
import random

from . import synth
from .raster import Canvas, circle, ellipse, polygon, ring, rounded_box, shade

# A bright, friendly palette shared by every picture.
SKY_TOP = (118, 200, 255, 255)
SKY_LOW = (214, 240, 255, 255)
GRASS = (120, 206, 96, 255)
GRASS_FAR = (164, 226, 120, 255)
SUN = (255, 214, 72, 255)
WHITE = (255, 255, 255, 255)
CLOUD = (255, 255, 255, 255)
RED = (255, 96, 96, 255)
BLUE = (80, 150, 255, 255)
GREEN = (86, 200, 110, 255)
YELLOW = (255, 204, 64, 255)
ORANGE = (255, 160, 64, 255)
PURPLE = (176, 120, 240, 255)
PINK = (255, 128, 192, 255)
TEAL = (64, 200, 200, 255)

# Bubble colours in the order of the game's six bubbles.
BUBBLE_COLOURS = (PINK, ORANGE, YELLOW, GREEN, BLUE, PURPLE)
SHAPE_COLOURS = {'circle': RED, 'square': BLUE, 'triangle': GREEN}


def cloud(canvas, x, y, size):
    for dx, dy, r in ((0, 0, 1.0), (-1.1, -0.25, 0.7), (1.1, -0.25, 0.75), (0.5, 0.45, 0.65), (-0.5, 0.35, 0.6)):
        canvas.fill(circle(x + dx * size, y + dy * size, r * size), CLOUD)


def flower(canvas, x, y, petal, centre=YELLOW):
    for k in range(5):
        a = 2 * math.pi * k / 5 + 0.3
        canvas.fill(circle(x + math.cos(a) * 9, y + math.sin(a) * 9, 7), petal)
    canvas.fill(circle(x, y, 6), centre)


def triangle_points(cx, cy, size):
    """An upright equilateral triangle of `size` width centred on its box."""
    h = size * math.sqrt(3) / 2
    return [(cx - size / 2, cy - h / 2), (cx + size / 2, cy - h / 2), (cx, cy + h / 2)]


def shape_of(kind, cx, cy, size):
    if kind == 'circle':
        return circle(cx, cy, size / 2)
    if kind == 'square':
        return rounded_box(cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2, size * 0.16)
    return polygon(triangle_points(cx, cy + size * 0.04, size * 0.86), radius=size * 0.07)


# --- The hub ------------------------------------------------------------------------------------

def hub_background():
    c = Canvas(1280, 720)
    c.vertical_gradient(SKY_LOW, SKY_TOP)
    for r, alpha in ((150, 70), (118, 110)):
        c.fill(circle(150, 600, r), (255, 250, 210, alpha))
    c.fill(circle(150, 600, 80), SUN)
    cloud(c, 520, 600, 46)
    cloud(c, 1010, 640, 36)
    cloud(c, 820, 500, 26)
    c.fill(circle(300, -900, 1150), GRASS_FAR)
    c.fill(circle(1100, -1000, 1200), GRASS_FAR)
    c.fill(circle(640, -1500, 1660), GRASS)
    rng = random.Random(7)
    for x in range(60, 1280, 120):
        flower(c, x + rng.randint(-30, 30), rng.randint(30, 110), rng.choice((PINK, WHITE, PURPLE, ORANGE)))
    return c


def icon_frame(colour):
    c = Canvas(256, 256)
    c.fill(rounded_box(6, 2, 250, 246, 52), shade(colour, -0.3)[:3] + (110,))
    c.outlined(rounded_box(6, 10, 250, 250, 52), colour, width=6)
    return c


def icon_bubbles():
    c = icon_frame((150, 220, 255, 255))
    for x, y, r, colour in ((92, 150, 56, PINK), (172, 96, 44, YELLOW), (176, 186, 32, GREEN), (84, 68, 26, PURPLE)):
        c.outlined(circle(x, y, r), colour, width=5)
        c.fill(ellipse(x - r * 0.35, y + r * 0.38, r * 0.26, r * 0.18), (255, 255, 255, 220))
    return c


def icon_shapes():
    c = icon_frame((255, 236, 150, 255))
    c.outlined(shape_of('circle', 84, 170, 84), RED, width=5)
    c.outlined(shape_of('square', 172, 166, 76), BLUE, width=5)
    c.outlined(shape_of('triangle', 128, 78, 104), GREEN, width=5)
    return c


def card():
    # Corners of radius 40 inside a 48-pixel border, so the card can be drawn sliced.
    c = Canvas(320, 360)
    c.fill(rounded_box(4, 2, 316, 350, 40), (60, 90, 140, 60))
    c.outlined(rounded_box(4, 10, 316, 356, 40), WHITE, outline=(196, 214, 240, 255), width=6)
    return c


def download_badge():
    c = Canvas(96, 96)
    c.outlined(circle(48, 48, 44), ORANGE, width=5)
    c.fill(polygon([(48, 22), (70, 46), (57, 46), (57, 72), (39, 72), (39, 46), (26, 46)], radius=3), WHITE)
    c.fill(rounded_box(27, 14, 69, 22, 4), WHITE)
    return c


def star_marker():
    # The marker that rides on the launch page's loading bar.
    c = Canvas(64, 64)
    points = []
    for k in range(10):
        a = math.pi / 2 + math.pi * k / 5
        r = 29 if k % 2 == 0 else 13
        points.append((32 + math.cos(a) * r, 31 + math.sin(a) * r))
    c.outlined(polygon(points, radius=2.5), YELLOW, outline=(226, 150, 30, 255), width=4)
    c.fill(ellipse(25, 38, 5, 3.5), (255, 255, 255, 200))
    return c


def hub_music():
    # The hub's background loop: a light swing in F, a walking bass under it.
    lead = [('A4', 1), ('C5', 1), ('F5', 1), ('E5', 1), ('D5', 1), ('C5', 1), ('A4', 2),
            ('A#4', 1), ('D5', 1), ('G5', 1), ('F5', 1), ('E5', 1), ('C5', 1), ('F5', 2)]
    bass = [('F2', 1), ('A2', 1), ('C3', 1), ('A2', 1), ('A#2', 1), ('D3', 1), ('C3', 1), ('A2', 1),
            ('G2', 1), ('A#2', 1), ('C3', 1), ('E3', 1), ('F2', 2), ('C3', 2)]
    return synth.loop(lead, bass, 0.28)


def tap_sound():
    return synth.mixdown(0.09, (0.0, synth.sweep(1200, 700, 0.09, 0.55, 45.0)),
                         (0.0, synth.noise_burst(0.02, 0.12, 200.0, seed=3)))


# --- Shared by both games -----------------------------------------------------------------------

def back_button():
    c = Canvas(100, 100)
    c.outlined(circle(50, 50, 46), WHITE, outline=(120, 170, 230, 255), width=6)
    c.fill(polygon([(26, 50), (50, 74), (50, 60), (74, 60), (74, 40), (50, 40), (50, 26)], radius=3), BLUE)
    return c


def win_jingle():
    notes = [('C5', 1), ('E5', 1), ('G5', 1), ('C6', 2), (None, 0.5), ('G5', 0.5), ('C6', 3)]
    return synth.jingle(notes, 0.14)


# --- demo1: bubbles -----------------------------------------------------------------------------

def bubbles_background():
    c = Canvas(1280, 720)
    c.vertical_gradient((150, 232, 240, 255), (190, 170, 255, 255))
    rng = random.Random(11)
    for _ in range(40):
        x, y, r = rng.uniform(0, 1280), rng.uniform(90, 720), rng.uniform(6, 22)
        c.fill(ring(circle(x, y, r), 3), (255, 255, 255, 120))
    c.fill(circle(200, -1400, 1500), (255, 226, 160, 255))
    c.fill(circle(1100, -1300, 1400), (255, 214, 140, 255))
    for x in range(40, 1280, 160):
        c.fill(ellipse(x + 20, 36 + (x // 160) % 3 * 14, 16, 9), (236, 186, 120, 255))
    return c


def bubble(colour):
    c = Canvas(140, 140)
    c.outlined(circle(70, 70, 68), colour, width=6)
    c.fill(ellipse(46, 96, 18, 12), (255, 255, 255, 230))
    c.fill(circle(30, 74, 5), (255, 255, 255, 200))
    return c


def pop_sound():
    return synth.mixdown(0.2, (0.0, synth.sweep(380, 1500, 0.16, 0.6, 22.0)),
                         (0.0, synth.noise_burst(0.03, 0.25, 120.0, seed=5)))


def bubbles_music():
    lead = [('C5', 1), ('E5', 1), ('G5', 1), ('E5', 1), ('F5', 1), ('A5', 1), ('G5', 2),
            ('E5', 1), ('G5', 1), ('C6', 1), ('G5', 1), ('F5', 1), ('D5', 1), ('C5', 2)]
    bass = [('C3', 4), ('F3', 4), ('C3', 4), ('G3', 2), ('C3', 2)]
    return synth.loop(lead, bass, 0.3)


# --- demo2: shapes ------------------------------------------------------------------------------

def shapes_background():
    c = Canvas(1280, 720)
    c.vertical_gradient((255, 246, 214, 255), (255, 226, 236, 255))
    rng = random.Random(23)
    for _ in range(30):
        x, y = rng.uniform(0, 1280), rng.uniform(60, 720)
        c.fill(circle(x, y, rng.uniform(4, 9)), (255, 255, 255, 150))
    c.fill(circle(640, -1900, 1980), GRASS_FAR)
    for x in range(50, 1280, 140):
        flower(c, x, 36, rng.choice((PINK, ORANGE, PURPLE)))
    return c


def shape_picture(kind):
    c = Canvas(140, 140)
    c.outlined(shape_of(kind, 70, 70, 132), SHAPE_COLOURS[kind], width=6)
    return c


def target_picture(kind):
    # A faint fill inside a soft band: a place to put the shape, a little larger than it.
    c = Canvas(160, 160)
    colour = SHAPE_COLOURS[kind]
    outline = shade(colour, 0.35)
    c.fill(shape_of(kind, 80, 80, 150), colour[:3] + (50,))
    c.fill(ring(shape_of(kind, 80, 80, 150), 7), outline[:3] + (230,))
    return c


def place_sound():
    return synth.mixdown(0.45, (0.0, synth.tone(synth.note_hz('G5'), 0.18, 0.4, 0.005, 0.12, 0.4)),
                         (0.09, synth.tone(synth.note_hz('C6'), 0.34, 0.4, 0.005, 0.25, 0.4)))


def shapes_music():
    lead = [('G4', 1), ('A4', 1), ('B4', 1), ('D5', 1), ('C5', 2), ('A4', 2),
            ('B4', 1), ('G4', 1), ('A4', 1), ('F#4', 1), ('G4', 4)]
    bass = [('G2', 4), ('A2', 4), ('D3', 4), ('G2', 4)]
    return synth.loop(lead, bass, 0.32)


# --- Small pictures the hub's packs and tests read by their exact pixels ------------------------

def from_rows(width, height, pixel):
    """A canvas whose pixel(x, row) gives each colour, row 0 at the top as a PNG stores it."""
    c = Canvas(width, height)
    for row in range(height):
        y = height - 1 - row
        for x in range(width):
            i = (y * width + x) * 4
            c.pixels[i:i + 4] = bytes(pixel(x, row))
    return c


def white_square():
    # The flat sprite that UI templates tint.
    return from_rows(4, 4, lambda x, row: WHITE)


def button_strip():
    # Two 32x32 buttons side by side, each a gradient, cut apart by the atlas beside it.
    def pixel(x, row):
        if x < 32:
            return (40 + 3 * x, 120, 200 - 4 * row, 255)
        return (230, 90 + 4 * row, 60, 255)
    return from_rows(64, 32, pixel)


def two_tone_icons():
    return from_rows(32, 16, lambda x, row: (255, 0, 0, 255) if x < 16 else (0, 0, 255, 255))


def cream_disc():
    inside = lambda x, row: (x - 7.5) ** 2 + (row - 7.5) ** 2 < 56.25
    return from_rows(16, 16, lambda x, row: (250, 250, 240, 255) if inside(x, row) else (0, 0, 0, 0))


def stepped_gradient():
    # Stored reversed (".png.txt"), as the hub's obfuscated raw pictures are.
    return from_rows(8, 8, lambda x, row: (30 * x, 30 * row, 128, 255))


# Every generated file: its path below the content folder, and what makes it.
def catalog():
    hub = 'mainapp/mainapp_hubart/'
    items = {
        hub + 'hub_bg.png': hub_background,
        hub + 'icon_demo1.png': icon_bubbles,
        hub + 'icon_demo2.png': icon_shapes,
        hub + 'card.png': card,
        hub + 'download_badge.png': download_badge,
        hub + 'sfx_tap.wav': tap_sound,
        'mainapp/mainapp_launchpage_assets/star.png': star_marker,
        'mainapp/commonbgm/French Guitar Jazz V2 Verse Loop.wav': hub_music,
        'mainapp/comm/white.png': white_square,
        'mainapp/mainapp_comm/buttons.png': button_strip,
        'mainappraw/ui/icons.png': two_tone_icons,
        'mainappraw/ui/bg.png.txt': stepped_gradient,
        'subapps/demo1/packs/demo1_main/plate.png': cream_disc,
        'subapps/demo2/packs/demo2_main/star.png': cream_disc,
    }
    d1 = 'subapps/demo1/raw/'
    items[d1 + 'bg.png'] = bubbles_background
    for i, colour in enumerate(BUBBLE_COLOURS, 1):
        items[d1 + 'bubble_%d.png' % i] = (lambda col=colour: bubble(col))
    items[d1 + 'back.png'] = back_button
    items[d1 + 'pop.wav'] = pop_sound
    items[d1 + 'win.wav'] = win_jingle
    items[d1 + 'music.wav'] = bubbles_music
    d2 = 'subapps/demo2/raw/'
    items[d2 + 'bg.png'] = shapes_background
    for kind in SHAPE_COLOURS:
        items[d2 + kind + '.png'] = (lambda k=kind: shape_picture(k))
        items[d2 + kind + '_target.png'] = (lambda k=kind: target_picture(k))
    items[d2 + 'back.png'] = back_button
    items[d2 + 'place.wav'] = place_sound
    items[d2 + 'win.wav'] = win_jingle
    items[d2 + 'music.wav'] = shapes_music
    return items
