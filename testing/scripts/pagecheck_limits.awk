# Reads pagecheck's lines (LANG DOC PAGE SHARE; LANG DOC PAGE missing; LANG DOC - what went
# wrong; - DOC reference fails) and prints, per document and language, the worst page, its
# share of differing pixels and the verdict. Exits 1 when a share is above its language's limit
# (PCL XL 1 %, PDF 1.5 %, PCL5c and PCL5e 3 %) or a page is missing, unread or uncompared.
#   awk -f pagecheck_limits.awk PAGECHECK-OUTPUT
BEGIN { lim["pclxl"] = 1; lim["pdf"] = 1.5; lim["pcl5c"] = 3; lim["pcl5e"] = 3 }
$1 == "-" || $3 == "-" || $4 == "missing" || $4 == "none" || !($1 in lim) {
  key = $1 " " $2; bad[key] = bad[key] (bad[key] ? "; " : "") $0; seen[key] = 1; next }
{ key = $1 " " $2; seen[key] = 1
  if (!(key in worst) || $4 + 0 > worst[key] + 0) { worst[key] = $4; page[key] = $3 } }
END {
  fail = 0
  for (key in seen) {
    split(key, kd, " "); verdict = "ok"
    if (key in bad) verdict = "FAIL " bad[key]
    else if (worst[key] + 0 > lim[kd[1]] + 0) verdict = "FAIL above " lim[kd[1]] " %"
    if (verdict != "ok") fail = 1
    printf "%-6s %-12s worst page %-3s %7s %%  %s\n", kd[1], kd[2], (key in page) ? page[key] : "-", (key in worst) ? worst[key] : "-", verdict
  }
  exit fail
}
