# Draws the scaling table as an SVG: time per listed file (Quorvex and the
# 2-thread walk) and bytes per listed file (Quorvex), one point per size,
# with the band a spread of 15% allows above Quorvex's smallest value. With
# -v fixed=BYTES (what any search holds), the bytes per file without it too.
function esc(s) { gsub(/&/, "\\&amp;", s); gsub(/</, "\\&lt;", s); return s }
function label(n) {
    if (n >= 1000000) return sprintf("%.2gM", n / 1000000)
    return sprintf("%dk", int(n / 1000 + 0.5))
}
# The smallest of 1, 2, 2.5 or 5 times a power of ten that, times 4, reaches v.
function niceTop(v,    p, m, s) {
    p = 1
    while (p * 10 <= v / 4) p *= 10
    while (p > v / 4) p /= 10
    m = v / 4 / p
    s = m <= 1 ? 1 : m <= 2 ? 2 : m <= 2.5 ? 2.5 : m <= 5 ? 5 : 10
    return 4 * s * p
}
function panel(x0, title, unit, count, a, aName, b, bName,    i, top, y0, h, w, step, lo, px, py, k, ya, yb) {
    w = 280; h = 170; y0 = 50
    top = 0
    for (i = 1; i <= count; ++i) { if (a[i] > top) top = a[i]; if (b[i] != "" && b[i] > top) top = b[i] }
    top = niceTop(top * 1.25)
    printf "<text x=\"%d\" y=\"30\" font-weight=\"bold\">%s</text>\n", x0, esc(title)
    printf "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"#888\"/>\n", x0, y0, w, h
    # The band: from the smallest value of the first series to 1.15 times it.
    lo = a[1]; for (i = 2; i <= count; ++i) if (a[i] < lo) lo = a[i]
    ya = y0 + h - h * lo * 1.15 / top; yb = y0 + h - h * lo / top
    printf "<rect x=\"%d\" y=\"%.1f\" width=\"%d\" height=\"%.1f\" fill=\"#4a90d9\" fill-opacity=\"0.15\"/>\n", x0, ya, w, yb - ya
    for (k = 0; k <= 4; ++k) {
        py = y0 + h - h * k / 4
        printf "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\" font-size=\"10\">%.*f</text>\n", x0 - 4, py + 3, (top < 4 ? 2 : top < 40 ? 1 : 0), top * k / 4
    }
    printf "<text x=\"%d\" y=\"%d\" font-size=\"10\">%s</text>\n", x0, y0 - 6, esc(unit)
    step = count > 1 ? (w - 60) / (count - 1) : 0
    for (i = 1; i <= count; ++i) {
        px = x0 + 30 + step * (i - 1)
        printf "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\" font-size=\"10\">%s files</text>\n", px, y0 + h + 14, label(files[i])
    }
    series(x0, y0, h, top, step, count, a, "#1f5fa8", aName, 0)
    if (b[1] != "") series(x0, y0, h, top, step, count, b, "#c0392b", bName, 1)
}
function series(x0, y0, h, top, step, count, v, colour, name, row,    i, px, py, path) {
    path = ""
    for (i = 1; i <= count; ++i) {
        px = x0 + 30 + step * (i - 1); py = y0 + h - h * v[i] / top
        path = path (i == 1 ? "M" : " L") sprintf("%.1f %.1f", px, py)
        printf "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"/>\n", px, py, colour
        printf "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-size=\"9\" fill=\"%s\">%s</text>\n", px, row ? py + 14 : py - 6, colour, v[i]
    }
    printf "<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\"/>\n", path, colour
    printf "<rect x=\"%d\" y=\"%d\" width=\"10\" height=\"3\" fill=\"%s\"/>\n", x0 + 8, y0 + 10 + row * 14, colour
    printf "<text x=\"%d\" y=\"%d\" font-size=\"10\">%s</text>\n", x0 + 22, y0 + 14 + row * 14, esc(name)
}
{
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    ++n
    files[n] = v["files"]
    qus[n] = sprintf("%.2f", v["wall_s"] * 1e6 / v["files"])
    wus[n] = v["walk_j2_s"] == "-" ? "" : sprintf("%.2f", v["walk_j2_s"] * 1e6 / v["files"])
    bytes[n] = sprintf("%.1f", v["bytes_per_file"])
    beyond[n] = fixed > 0 ? sprintf("%.1f", (v["bytes_per_file"] * v["files"] - fixed) / v["files"]) : ""
}
END {
    if (n == 0) exit 1
    print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"680\" height=\"270\" font-family=\"sans-serif\" font-size=\"12\">"
    print "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>"
    panel(50, "Time per listed file (program start included)", "microseconds", n, qus, "Quorvex", wus, "reference walk, 2 threads")
    panel(390, "Memory per listed file", "bytes above the empty program", n, bytes, "Quorvex", beyond,
          sprintf("without the %.1f MB any search holds", fixed / 1e6))
    printf "<text x=\"50\" y=\"262\" font-size=\"10\">Medians of alternating rounds. Shaded: up to 15%% above the smallest Quorvex value.</text>\n"
    print "</svg>"
}
