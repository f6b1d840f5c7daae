"""PNG and WAV files written the same way every time, and read back for the freshness check."""
import struct
import wave
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def png_bytes(canvas):
    """An 8-bit RGBA PNG of the canvas, no filter, fixed compression, no time stamp."""
    raw = b''.join(b'\x00' + row for row in canvas.rgba_rows_top_down())
    header = struct.pack('>IIBBBBB', canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', header) + _chunk(b'IDAT', zlib.compress(raw, 9))
            + _chunk(b'IEND', b''))


def png_pixels(data):
    """(width, height, filtered rows) of a PNG this tool wrote; None for anything else."""
    if not data.startswith(b'\x89PNG\r\n\x1a\n'):
        return None
    pos, size, idat = 8, None, b''
    while pos + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            size = struct.unpack('>II', body[:8])
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    if size is None:
        return None
    try:
        return size[0], size[1], zlib.decompress(idat)
    except zlib.error:
        return None


RATE = 22050


def wav_bytes(samples, rate=RATE):
    """16-bit mono WAV of float samples in -1..1 (clipped)."""
    frames = bytearray()
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767))
        frames += struct.pack('<h', v)
    header = struct.pack('<4sI4s4sIHHIIHH4sI', b'RIFF', 36 + len(frames), b'WAVE', b'fmt ', 16, 1, 1,
                         rate, rate * 2, 2, 16, b'data', len(frames))
    return header + bytes(frames)


def wav_samples(path):
    """(rate, channels, width, 16-bit samples) of a WAV file."""
    with wave.open(str(path), 'rb') as w:
        params = (w.getframerate(), w.getnchannels(), w.getsampwidth())
        data = w.readframes(w.getnframes())
    count = len(data) // 2
    return params + (struct.unpack('<%dh' % count, data[:count * 2]),)
