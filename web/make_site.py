#!/usr/bin/env python3
"""Puts the web build's site together: the page, the manifest with the icons
spider-artgen drew, the module with threads (spider.js, spider.wasm,
spider.worker.js) and the one without (spider-st.js, spider-st.wasm), their data
(spider.data, the same for both), a gzip copy of each file worth compressing (the server
sends it to a browser that takes gzip), and the service worker with the list of
every file and a version made from their contents."""
import argparse
import gzip
import hashlib
import json
import pathlib
import shutil

MODULE = ["spider.js", "spider.wasm", "spider.worker.js", "spider.data"]
SINGLE = ["spider-st.js", "spider-st.wasm"]  # the build without threads
ICON_SIZES = [64, 128, 256, 512]
COMPRESS = {".js", ".wasm", ".data", ".html", ".webmanifest", ".json", ".svg"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="the Emscripten build folder")
    ap.add_argument("--page", required=True, help="web/site: the page, manifest and worker")
    ap.add_argument("--art", required=True, help="the drawn art (for the icons)")
    ap.add_argument("--site", required=True, help="where the site goes")
    ap.add_argument("--version", required=True)
    a = ap.parse_args()
    build, page, art, site = (pathlib.Path(p) for p in (a.build, a.page, a.art, a.site))

    if site.exists():
        shutil.rmtree(site)
    (site / "icons").mkdir(parents=True)
    for name in MODULE:
        shutil.copy2(build / name, site / name)
    # The module without threads reads the threaded one's data file: its own copy
    # must be the same byte for byte.
    if (build / "spider-st.data").read_bytes() != (build / "spider.data").read_bytes():
        raise SystemExit(f"make_site: {build}/spider-st.data differs from spider.data")
    for name in SINGLE:
        shutil.copy2(build / name, site / name)
    later = SINGLE
    shutil.copy2(page / "index.html", site / "index.html")
    icons = []
    for size in ICON_SIZES:
        src = art / "icon" / f"spider-{size}.png"
        if src.exists():
            shutil.copy2(src, site / "icons" / src.name)
            icons.append({"src": f"icons/{src.name}", "sizes": f"{size}x{size}", "type": "image/png",
                          "purpose": "any"})
    svg = art / "icon" / "spider.svg"
    if svg.exists():
        shutil.copy2(svg, site / "icons" / "spider.svg")
        icons.append({"src": "icons/spider.svg", "sizes": "any", "type": "image/svg+xml"})
    manifest = (page / "manifest.webmanifest").read_text()
    (site / "manifest.webmanifest").write_text(manifest.replace("@ICONS@", json.dumps(icons, indent=2)))

    files = sorted(str(p.relative_to(site)) for p in site.rglob("*") if p.is_file())
    digest = hashlib.sha256(a.version.encode())
    for f in files:
        digest.update(f.encode())
        digest.update((site / f).read_bytes())
    version = f"{a.version}-{digest.hexdigest()[:12]}"
    worker = (page / "sw.js").read_text()
    # The worker keeps the threaded build when it installs (the pages it answers are
    # isolated) and the other one only once a page has asked for it.
    kept = ["./"] + [f for f in files if f not in later]
    worker = (worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(kept, indent=2))
              .replace("@LATER@", json.dumps(later)))
    (site / "sw.js").write_text(worker)
    (site / "version.txt").write_text(version + "\n")

    total = raw = per_visit = 0
    for p in sorted(site.rglob("*")):
        if not p.is_file() or p.suffix == ".gz":
            continue
        data = p.read_bytes()
        raw += len(data)
        if p.suffix in COMPRESS:
            packed = gzip.compress(data, compresslevel=9, mtime=0)
            if len(packed) < len(data):
                (p.parent / (p.name + ".gz")).write_bytes(packed)
                data = packed
        total += len(data)
        if p.name not in later:
            per_visit += len(data)
    print(f"site: {site} version {version}: {raw / 1e6:.1f} MB, {total / 1e6:.1f} MB as served (gzip), "
          f"{per_visit / 1e6:.1f} MB for a visit with threads")


if __name__ == "__main__":
    main()
