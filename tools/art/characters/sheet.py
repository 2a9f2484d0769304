import os as _os
__ASSETS__ = _os.path.join(_os.path.dirname(_os.path.abspath(__file__)), '..', '..', '..', 'assets')
import sys, os, re, subprocess, glob
OUT = __ASSETS__ + "/Sprites"
def vb(p):
    s = open(p).read()
    m = re.search(r'viewBox="\s*([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([-0-9.]+)"', s)
    return float(m.group(3)), float(m.group(4))
def sheet(files, out, scale=4.0, cols=6, bg=(128, 128, 128), pad=14, cellw=None, cellh=None):
    sizes = [vb(os.path.join(OUT, p)) for p in files]
    cw = cellw or max(w for w, h in sizes) * scale + pad * 2
    ch = cellh or max(h for w, h in sizes) * scale + pad * 2 + 14
    rows = (len(files) + cols - 1) // cols
    lines = [f"canvas {int(cw*cols)} {int(ch*rows)} {bg[0]} {bg[1]} {bg[2]}"]
    for i, p in enumerate(files):
        r, c = divmod(i, cols)
        x0, y0 = c * cw, r * ch
        w, h = sizes[i]
        lines.append(f"rect {int(x0+2)} {int(y0+2)} {int(cw-4)} {int(ch-4)} {bg[0]-12} {bg[1]-12} {bg[2]-12}")
        lines.append(f"svg {os.path.join(OUT,p)} {int(x0 + (cw - w*scale)/2)} {int(y0 + 16 + (ch-16 - h*scale)/2)} {int(w*scale)} {int(h*scale)}")
        lines.append(f"label {int(x0+4)} {int(y0+2)} {os.path.basename(p)[:-4]}")
    lines.append(f"save {out}")
    open("/tmp/artgen/sheet.txt", "w").write("\n".join(lines) + "\n")
    r = subprocess.run(["/tmp/svgtool/comp", "/tmp/artgen/sheet.txt"], capture_output=True, text=True)
    if r.returncode: print(r.stderr)
if __name__ == "__main__":
    pat, out = sys.argv[1], sys.argv[2]
    scale = float(sys.argv[3]) if len(sys.argv) > 3 else 4
    cols = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    files = sorted(os.path.relpath(p, OUT) for p in glob.glob(os.path.join(OUT, pat)))
    sheet(files, out, scale, cols)
