# Reads pagecheck's lines (LANG DOC PAGE SHARE; LANG DOC PAGE missing; LANG DOC - what went
# wrong; - DOC reference fails) and the worst squares of its comparisons (LANG DOC PAGE square
# SHARE SQUARE, as pagecmp_squares.sh records them) and prints, per document and language, the
# worst page by its share of differing pixels, the worst page by the share in its worst square
# (5 mm a side), and the verdict. A page's square is that of the reading pagecheck counted, the
# one of the lowest share (of those, the lowest square). Exits 1 when a share is above its
# language's limit (PCL XL 1 %, PDF 1.5 %, PCL5c and PCL5e 3 %), a square above its language's
# (PCL XL 12 %, PDF 15 %, PCL5c and PCL5e 16 %), or a page is missing, unread, uncompared or
# without its square. The squares' limits: the correct pages of the corpus, the sheets and the
# generated seeds keep PCL XL within 8.4 % (text a reader places a pixel or two otherwise, frames
# drawn a pixel thinner), PDF within 12.8 % (anti-aliased small print, glyphs of large text and
# frames up to 3 pixels off), PCL5 (whose squares count lost ink) within 14.6 % (hatches the
# reader draws at twice their pitch; three pages in four of PCL5e within 1 %, in a halftone's
# grain); a lost word of text of 10 to 14 points takes 9-19 % of its square, a lost letter or
# line of large text 30-45 %, two colours exchanged in stripes 67-100 %.
#   awk -f pagecheck_limits.awk PAGECHECK-OUTPUT SQUARES
BEGIN {
  lim["pclxl"] = 1; lim["pdf"] = 1.5; lim["pcl5c"] = 3; lim["pcl5e"] = 3
  sq["pclxl"] = 12; sq["pdf"] = 15; sq["pcl5c"] = 16; sq["pcl5e"] = 16
}
$4 == "square" {
  k = $1 " " $2 " " $3
  if (!(k in rs) || $5 + 0 < rs[k] + 0 || ($5 + 0 == rs[k] + 0 && $6 + 0 < rq[k] + 0)) { rs[k] = $5; rq[k] = $6 }
  next }
$1 == "-" || $3 == "-" || $4 == "missing" || $4 == "none" || !($1 in lim) {
  key = $1 " " $2; bad[key] = bad[key] (bad[key] ? "; " : "") $0; seen[key] = 1; next }
{ key = $1 " " $2; seen[key] = 1; pages[key " " $3] = $4
  if (!(key in worst) || $4 + 0 > worst[key] + 0) { worst[key] = $4; page[key] = $3 } }
END {
  for (k in pages) {
    split(k, kp, " "); key = kp[1] " " kp[2]
    if (!(k in rq)) { bad[key] = bad[key] (bad[key] ? "; " : "") "page " kp[3] " has no worst square"; continue }
    d = rs[k] - pages[k]
    if (d > 0.0001 || d < -0.0001) {
      bad[key] = bad[key] (bad[key] ? "; " : "") "page " kp[3] "'s squares are of other readings (" rs[k] " %)"; continue }
    if (!(key in sworst) || rq[k] + 0 > sworst[key] + 0) { sworst[key] = rq[k]; spage[key] = kp[3] }
  }
  fail = 0
  for (key in seen) {
    split(key, kd, " "); verdict = "ok"
    if (key in bad) verdict = "FAIL " bad[key]
    else if (worst[key] + 0 > lim[kd[1]] + 0) verdict = "FAIL above " lim[kd[1]] " %"
    else if (sworst[key] + 0 > sq[kd[1]] + 0) verdict = "FAIL square above " sq[kd[1]] " %"
    if (verdict != "ok") fail = 1
    printf "%-6s %-12s worst page %-3s %7s %%  square page %-3s %7s %%  %s\n", kd[1], kd[2], (key in page) ? page[key] : "-",
      (key in worst) ? worst[key] : "-", (key in spage) ? spage[key] : "-", (key in sworst) ? sworst[key] : "-", verdict
  }
  exit fail
}
