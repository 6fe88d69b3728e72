# The samples and the document corpus printed in every output language of both demo printers
# and drawn by the independent readers (pagecheck, beside the project), each page within its
# language's limit of the reference; and the sheets of the layouts (pages per sheet, booklet,
# poster, scaling, reverse order, watermark) of documents of mixed orientation and size and of
# drawing past the pages' edges, each sheet within the limit of the reference sheet. Each test
# is one pagecheck, which installs the printers once for all its documents and reads the
# languages of a document side by side: a few documents a test, a long document in parts of a
# few pages, and a layout's documents together, so that CTest still runs them side by side.
find_program(QV_PAGECHECK pagecheck HINTS ${CMAKE_SOURCE_DIR}/../shared/tools ${CMAKE_SOURCE_DIR}/../../shared/tools
  DOC "pagecheck: prints documents and has the independent readers draw the pages")

# The processors a test asks CTest for: one a language, at most half the machine's. A test reads
# its languages side by side but keeps fewer busy much of the time (a document's reference is
# drawn before its languages are read, its slowest language ends alone). CTest runs a test that
# asks for all its processors alone: on CI's two cores every test did, and the cores idled in
# its waits (unhindered, the report's first part in four languages keeps 1.6 processors busy on
# average, RX2065's 2-up sheets 0.85); asking for half, two tests, or a test and the unit tests,
# share the machine. The machine's processors are those the
# configuring process may run on (nproc, as CI pins them), read at every configure.
function(qv_host_processors out)
  execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT cores MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  set(${out} ${cores} PARENT_SCOPE)
endfunction()
function(qv_pagecheck_processors langs out)
  string(REPLACE "," ";" each "${langs}")
  list(LENGTH each n)
  math(EXPR half "${QV_TEST_HOST_PROCESSORS} / 2")
  if(half LESS 1)
    set(half 1)
  endif()
  if(n GREATER half)
    set(n ${half})
  endif()
  set(${out} ${n} PARENT_SCOPE)
endfunction()

# NAME PRINTER LANGS [--grey] [--known LIST] [--set SETTING]... [--pages A-B] DOC [[--pages A-B] DOC]...
# (LIST: LANG or DOC:LANG, comma-separated)
function(qv_pagecheck_test name printer langs)
  qv_pagecheck_processors(${langs} processors)
  add_test(NAME pagecheck.${name}
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scripts/pagecheck_test.sh $<IF:$<BOOL:${QV_PAGECHECK}>,${QV_PAGECHECK},pagecheck-not-found>
            ${CMAKE_BINARY_DIR} "${printer}" ${langs} ${ARGN})
  # pagecheck reads the languages of a document side by side.
  set_tests_properties(pagecheck.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS ${processors}
                       LABELS pagecheck)
endfunction()

# NAME PRINTER LANGS 'SEED...' GENERATOR_OPTIONS [pagecheck_test.sh options...]: the documents
# qvdocgen makes of the seeds (GENERATOR_OPTIONS: "--a3", "--pages K", both or ""), printed and
# compared as the corpus is.
# known_square_NAME, where set, is the test's --known-square list.
function(qv_docgen_test name printer langs seeds generator)
  separate_arguments(generator)
  set(square "")
  if(DEFINED known_square_${name})
    set(square --known-square ${known_square_${name}})
  endif()
  qv_pagecheck_processors(${langs} processors)
  add_test(NAME pagecheck.${name}
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scripts/docgen_test.sh $<TARGET_FILE:qvdocgen> "${seeds}" ${generator} --
            $<IF:$<BOOL:${QV_PAGECHECK}>,${QV_PAGECHECK},pagecheck-not-found> ${CMAKE_BINARY_DIR} "${printer}" ${langs} ${square}
            ${ARGN})
  set_tests_properties(pagecheck.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS ${processors}
                       LABELS pagecheck)
endfunction()

function(qv_pagecheck_tests)
  qv_host_processors(QV_TEST_HOST_PROCESSORS)
  foreach(t qvprint pagecmp jwpdctl QWXL31RT QW5C31RT QW5E31RT QWPD31RT)
    if(NOT TARGET ${t})
      return()
    endif()
  endforeach()
  file(GLOB samples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/samples/*.qvd)
  file(GLOB corpus CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/corpus/*.qvd)
  # bench100.qvd is the benchmarks' input: a hundred pages that differ in their numbers only.
  list(FILTER samples EXCLUDE REGEX "/bench100\\.qvd$")
  # The longest documents (which name no picture) are read in parts of a few pages, each part
  # in every language.
  set(parts_papersizes 1-4 5-8 9-11)
  # The report's pages repeat one layout (header, text, a chart, a box) with other numbers: its
  # first pages, the part with its landscape page (25) and its last pages are read; the rest
  # would add ten minutes of test time for nothing those do not read.
  set(parts_report50 1-8 25-32 41-50)
  # Documents a test, of the others.
  set(group 5)
  # The monochrome RX2065 has the PCL XL and PCL5e modules only.
  set(printers "QW 7655C MFP" RX2065)
  set(tags qw7655c rx2065)
  set(printer_langs "pclxl,pcl5c,pcl5e,pdf" "pclxl,pcl5e")
  # It turns every colour into its grey as it draws it: its PCL XL pages are compared with the
  # reference drawn in grey from the start, whose raster operations combine greys as the
  # printer's do; its PCL5e pages, halftones whose raster operations combine the halftones'
  # dots, with the colour reference greyed (pagecheck_test.sh --grey).
  set(printer_grey "" --grey)
  # Documents a printer has no paper for: RX2065 has no A3, so it prints the A3 pages of
  # papersizes.qvd on Letter, cut, which no reference of A3 can be compared with. The 50-page
  # report goes through the same two modules on the colour printer; on RX2065 it would add six
  # minutes of test time for nothing the other documents do not read.
  set(printer_skip "" "papersizes|report50")
  # PRINTER.DOCUMENT:LANGUAGE whose pages are above the limit, reported without failing until
  # they can match: none now (RX2065's rasterops in PCL XL, 2.1 % while the reference was
  # greyed after its colours were combined, is 0.0004 % against the reference drawn in grey).
  set(known "")
  # PRINTER.LAYOUT.DOCUMENT:LANGUAGE whose sheets are above the limit through a fault of the
  # print road or of an output module not mended yet: none now.
  set(known_sheets "")
  # PRINTER.DOCUMENT:LANGUAGE and PRINTER.LAYOUT.DOCUMENT:LANGUAGE whose share passes but whose
  # worst 5 mm square is above its limit (pagecheck_limits.awk), through a fault not mended yet:
  # - PCL XL prints the rops sample's 8-bit pictures ANDed, ORed and XORed over the 24-bit one
  #   with other cells than the reference's (55 %): the colour model sends a 24-bit picture
  #   copied onto the page as JPEG, whose levels come back a few steps off, and combined bit by
  #   bit with the page a level a step off (128 as 127) is another colour. The picture under them
  #   is printed before the call that combines another with it comes;
  # - a reader limit, not a fault: the sample's horizontal hatch (its second page, a hatch on
  #   white through a clip path) goes in PCL5c as the printer's own cross-hatch (ESC*c1G with
  #   pattern type 3), not as a pattern of the driver's; the reader draws the printer's
  #   patterns in pixels of 300 dpi at lower resolutions, so at the gate's 150 dpi its lines lie
  #   16 pixels apart, twice as far as on paper: read at 600 dpi they lie 32 dots apart, 8
  #   pixels at 150, where the reference's lie (16.7 % in the worst square, its lines on other
  #   rows than the reference's).
  set(known_squares qw7655c.rops:pclxl qw7655c.sample:pcl5c)
  # - a reader limit, not a fault: the poster's two upper tiles of the overhang document in PCL
  #   XL (its second and third sheets, 12.4 and 13.8 %, on both printers), where the page's
  #   3000-pixel "Wg" is enlarged to 5672 and goes, as on the page alone, as a TrueType soft
  #   font (CharSize 5672, the font's own outlines, the places exact).
  #   The reader draws a TrueType glyph of an em above about 3500 dots on the page with its points
  #   up to 20 dots (0.35 % of the em) off their places: read at 600 dpi, the top-right serif of
  #   the "W", 6400 dots right of its origin, ends 18 dots left of and lies 13 below the
  #   outline's place (where the reference and PDF's tile draw it), the top of the "g" 10 below.
  #   The same stream with only the CharSize changed draws the "W" within a dot of its outline
  #   from 1000 to 3500, and 3 to 20 dots inside it at most sizes from 3600 to 8000 (within a dot
  #   again at 3900, 4000, 4030 and 4200); alike read at 150, 300 or 600 dpi, clipped or not,
  #   moved onto the page, without the glyph's instructions, and at half the CharSize on a page
  #   scaled twice. The page alone (3000) is right.
  set(known_sheet_squares qw7655c.poster2x2.overhang:pclxl rx2065.poster2x2.overhang:pclxl)
  foreach(i RANGE 1)
    list(GET printers ${i} printer)
    list(GET tags ${i} tag)
    list(GET printer_langs ${i} langs)
    list(GET printer_grey ${i} grey)
    list(GET printer_skip ${i} skip)
    string(REPLACE "|" ";" skipped "${skip}")
    string(REPLACE "," ";" each "${langs}")
    foreach(kind samples corpus)
      set(docs "")
      foreach(doc IN LISTS ${kind})
        get_filename_component(b ${doc} NAME_WE)
        if(NOT b IN_LIST skipped)
          list(APPEND docs ${doc})
        endif()
      endforeach()
      # Parts of the longest documents, then the others a group of documents a test.
      set(batch "")
      set(names "")
      set(faults "")
      set(square_faults "")
      list(LENGTH docs count)
      set(n 0)
      foreach(doc IN LISTS docs)
        math(EXPR n "${n} + 1")
        get_filename_component(b ${doc} NAME_WE)
        set(own "")
        set(own_square "")
        foreach(lang IN LISTS each)
          if("${tag}.${b}:${lang}" IN_LIST known)
            list(APPEND own ${b}:${lang})
          endif()
          if("${tag}.${b}:${lang}" IN_LIST known_squares)
            list(APPEND own_square ${b}:${lang})
          endif()
        endforeach()
        if(DEFINED parts_${b})
          set(fault "")
          if(own)
            string(REPLACE ";" "," own "${own}")
            set(fault --known ${own})
          endif()
          if(own_square)
            string(REPLACE ";" "," own_square "${own_square}")
            list(APPEND fault --known-square ${own_square})
          endif()
          foreach(part IN LISTS parts_${b})
            qv_pagecheck_test(${tag}.${kind}.${b}.${part} "${printer}" ${langs} ${grey} ${fault} --pages ${part} ${doc})
          endforeach()
        else()
          list(APPEND batch ${doc})
          list(APPEND names ${b})
          list(APPEND faults ${own})
          list(APPEND square_faults ${own_square})
        endif()
        list(LENGTH batch size)
        if(size EQUAL group OR (n EQUAL count AND size GREATER 0))
          list(GET names 0 first)
          list(GET names -1 last)
          set(name ${first})
          if(NOT first STREQUAL last)
            set(name ${first}-${last})
          endif()
          set(fault "")
          if(faults)
            string(REPLACE ";" "," faults "${faults}")
            set(fault --known ${faults})
          endif()
          if(square_faults)
            string(REPLACE ";" "," square_faults "${square_faults}")
            list(APPEND fault --known-square ${square_faults})
          endif()
          qv_pagecheck_test(${tag}.${kind}.${name} "${printer}" ${langs} ${grey} ${fault} ${batch})
          set(batch "")
          set(names "")
          set(faults "")
          set(square_faults "")
        endif()
      endforeach()
    endforeach()
    # Sheets of the layouts, compared with the reference sheets: NAME|ID VALUE...|DOCUMENTS, the
    # settings as jwpdctl sets them, the documents of data/corpus (DOC:A-B: its pages A to B
    # alone), one test a layout. The layouts that keep one page a sheet, and the poster's five
    # sheets a page, take the first pages of the mixed document, which have both orientations
    # and four sizes; the booklet, which the mixed sizes of both documents keep from imposing,
    # an A4 report too.
    foreach(layout "2up|20 2 0 0|mixed overhang" "4up|20 4 1 8|mixed overhang" "9up|20 9 0 4|mixed overhang"
                   "booklet|23 1|mixed overhang report50:1-8" "poster2x2|25 0x20002 3 2 0|mixed:1-2 overhang:1-2"
                   "scale25|21 25|mixed:1-4 overhang" "scale200|21 200|mixed:1-4 overhang"
                   "reverse|63 1 0 1|mixed:1-4 overhang" "watermark|110 1 0 0 2037411651|mixed:1-4 overhang")
      string(REPLACE "|" ";" layout "${layout}")
      list(GET layout 0 what)
      list(GET layout 1 setting)
      list(GET layout 2 layout_docs)
      # The settings refuse booklet on RX2065 (not available), although its model has the
      # printer-side booklet; the PDF module imposes no booklet, and the settings refuse one
      # while PDF is the language (pagecheck sets it before the language is chosen).
      set(sheet_langs ${langs})
      if(what STREQUAL booklet)
        if(tag STREQUAL rx2065)
          continue()
        endif()
        string(REPLACE ",pdf" "" sheet_langs "${langs}")
      endif()
      string(REPLACE "," ";" sheet_each "${sheet_langs}")
      string(REPLACE " " ";" layout_docs "${layout_docs}")
      set(batch "")
      set(faults "")
      set(square_faults "")
      foreach(entry IN LISTS layout_docs)
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 doc)
        if(entry MATCHES ";")
          list(GET entry 1 pages)
          list(APPEND batch --pages ${pages})
        endif()
        list(APPEND batch ${CMAKE_SOURCE_DIR}/data/corpus/${doc}.qvd)
        foreach(lang IN LISTS sheet_each)
          if("${tag}.${what}.${doc}:${lang}" IN_LIST known_sheets)
            list(APPEND faults ${doc}:${lang})
          endif()
          if("${tag}.${what}.${doc}:${lang}" IN_LIST known_sheet_squares)
            list(APPEND square_faults ${doc}:${lang})
          endif()
        endforeach()
      endforeach()
      set(fault "")
      if(faults)
        string(REPLACE ";" "," faults "${faults}")
        set(fault --known ${faults})
      endif()
      if(square_faults)
        string(REPLACE ";" "," square_faults "${square_faults}")
        list(APPEND fault --known-square ${square_faults})
      endif()
      qv_pagecheck_test(${tag}.sheet.${what} "${printer}" ${sheet_langs} ${grey} ${fault} --set "${setting}" ${batch})
    endforeach()
  endforeach()

  # The watermark on pages per sheet: the mixed document's first two pages on one 2-up sheet, its
  # Letter landscape page turned into the portrait cell beside the A4 page, each with the
  # watermark on its own image, turned with it. One short document in the languages whose text
  # roads differ.
  qv_pagecheck_test(qw7655c.sheet.2up-watermark "QW 7655C MFP" pclxl,pcl5c,pdf --set "20 2 0 0"
                    --set "110 1 0 0 2037411651" --pages 1-2 ${CMAKE_SOURCE_DIR}/data/corpus/mixed.qvd)

  # Documents nobody wrote: qvdocgen's documents of a fixed set of seeds (one page each, every
  # command of the format several times over them), on both printers in each of their languages
  # and on the sheets of two layouts.
  if(NOT TARGET qvdocgen)
    return()
  endif()
  # Known (SEED:LANGUAGE as gSEED:LANGUAGE): seed 38 (a user size) 1.04 % off in PCL XL on the
  # colour printer, 0.99 % of it the shrunk picture of one-pixel columns of random colours, of
  # which the reader keeps other columns than the reference (as on RX2065, whose square is known
  # below), the rest mostly the miter at the sharpest corner of the wide dash-dot outline, which
  # the printer draws a few pixels longer (the reference drew the outline's dashes out of phase
  # before it kept their exact length: 1.47 % then; RX2065 now 0.71 %);
  # seed 14's landscape page in PCL5e,
  # which prints in its place (0.98 %, turned back as the printer turns ESC&l1O) but which the
  # page checker names moved 970 pixels: its placement check takes, of the reader's two turns,
  # the one that differs least once its drawn area's corner is laid on the reference's, and on
  # this page of one picture and black hairlines (a dot wide: a quarter as dark at the reader's
  # 150 dpi, 21 of 255 once blurred as PCL5e is read, under the check's 64) the drawn area is
  # the picture's alone, so the right turn is laid 491 pixels off (20.2 % differing) and the
  # wrong one wins (14.8 %).
  # Known by their worst square alone (known_square_TEST, as gSEED:LANGUAGE):
  # - 38: a picture of one-pixel columns of random colours, shrunk: each reader keeps other
  #   columns of it (PDF 37 %, RX2065's PCL XL 13 %);
  # - 225 in PCL XL: the first page's JPEG reaches the driver as its pixels and, copied onto the
  #   page, goes as the colour model's JPEG, whose levels come back a few steps off (5 to 10 in
  #   most pixels); a 24-bit picture drawn over it with S AND NOT D (0x44) turns those into
  #   other colours bit by bit (21.6 %), as in the rops sample above;
  # - 16 in PCL5c: a picture through a clip of rectangles and a path goes as one 600-dot raster a
  #   row, under a raster operation that reads the page (0x5D); the reader, drawing at 150 dpi,
  #   lays four such rows on one pixel row, so the operation acts on its own result and the
  #   picture comes out white but for its edges (52 %); drawn at 600 dpi the reader prints it as
  #   the reference does;
  # - 215 in PCL5e: its third page is a user size longer than Letter, which the reader prints on
  #   its Letter sheet, cutting the last line of text past the sheet's edge (23 %), as 218 below.
  set(known_square_qw7655c.generated.seeds.pcl5c_pcl5e g16:pcl5c,g215:pcl5e)
  set(known_square_qw7655c.generated g38:pdf)
  set(known_square_rx2065.generated g38:pclxl)
  set(known_square_qw7655c.generated.seeds.pclxl g225:pclxl)
  set(seeds "8 10 14 15 17 24 25 37 38 46 49 55 59 63 84 85")
  qv_docgen_test(qw7655c.generated "QW 7655C MFP" pclxl,pcl5c,pcl5e,pdf "${seeds}" "" --known g38:pclxl,g14:pcl5e)
  qv_docgen_test(rx2065.generated RX2065 pclxl,pcl5e "${seeds}" "" --grey --known g14:pcl5e)
  # Seed 486 on 2-up: a picture brush of 20 x 26 pixels of 24 bits on a page turned into its
  # cell, whose turned copy was written past its buffer (the print crashed in every language).
  # Seed 15 on the 2 x 2 poster: a picture brush of 82 x 11 pixels on the enlarged page, whose
  # cells start at the page's corner on each tile, far off the tile's own (PDF laid them from the
  # tile's corner: 2.3 % of its second tile).
  foreach(layout "2up|20 2 0 0|15 24 25 486||" "poster2x2|25 0x20002 3 2 0|15 25||")
    string(REPLACE "|" ";" layout "${layout}")
    list(GET layout 0 what)
    list(GET layout 1 setting)
    list(GET layout 2 some)
    list(GET layout 3 colour_known)
    list(GET layout 4 grey_known)
    foreach(k colour_known grey_known)
      if(${k})
        set(${k} --known ${${k}})
      endif()
    endforeach()
    qv_docgen_test(qw7655c.generated.${what} "QW 7655C MFP" pclxl,pcl5c,pcl5e,pdf "${some}" "" ${colour_known} --set "${setting}")
    qv_docgen_test(rx2065.generated.${what} RX2065 pclxl,pcl5e "${some}" "" --grey ${grey_known} --set "${setting}")
  endforeach()
  # Seeds whose pages showed a fault, in the languages it showed in, a test a set of languages:
  # each seed stays as a test of its mend, and KNOWN while its fault is not mended yet. The
  # colour printer's seeds are made with A3 pages among the papers (--a3), RX2065's without.
  # Mended: 43 (PCL XL text of 8 pixels at an escapement of -29.8 degrees downloaded characters
  # of no size, which the reader refused), 60 (PCL XL: a DSTINVERT fillrect with the null brush
  # in effect inverted nothing), 39 (a wide dotted pen with flat caps along Beziers got round
  # dots), 16 (PCL5 moved a picture that begins left of or above the page onto it), 8 (the PDF
  # put a landscape user size on an upright sheet), 12 (the PDF of a path of one point stroked
  # did not read), 200, 211 and 217 (the PDF cut a user style's dash array of more than 31
  # characters, losing its closing bracket: the page did not read), 229, 205 and RX2065's 23
  # (PCL5 filled a path with an open figure before another as one polygon: the pen-up move to the
  # next figure was an edge of it), 227 (PCL XL: a clip rectangle past an A3 page's foot stopped
  # 200 dots short of it, the page's device pixels counted from the paper's corner); 209 and 215
  # were off only as the documents another compiler made of them; 1 (PCL5c, 3.5 %) was off in
  # the document GCC made of it before a seed made one document on every compiler: a paint
  # through clip rectangles lost its part past the logical page's right edge (that document
  # with the part's HP-GL/2 polygon left out: 60 % in the worst square), and its cosmetic user
  # style's dashes went at 9.6 dots a unit, not the printer's 24; that document and the one
  # of now pass (0.66 and 0.89 %). Known:
  # - 218 (PCL5c and PCL5e, 6.4 and 7.6 %): a user page longer than Letter; the reader prints
  #   PCL5 on its Letter sheet, which cuts what lies past its foot;
  # - 225 in PCL5c (6.1 %): the reader prints the first page's user size on its Letter sheet,
  #   where the checker lays it by the corners of the drawn areas. The reader's first ink there
  #   is a faint pixel at the tip of a spike of the clip path narrower than a pixel, which the
  #   reference's clip at 150 dpi leaves out (drawn at 600 dpi, its ink starts there too), 10
  #   pixels above the reference's first ink: the page is laid about 3 pixels left and 10 up of
  #   where the printer puts it. The hatch, laid so alone, lines up again along its 45-degree
  #   lines (0.7 %); the pictures do not. Laid at its sheet's corner, the page's 600-dpi reading
  #   differs from this test's reference (drawn for a PCL5c job) in 0.06 % of its pixels, its
  #   worst square 4.0 % where a dotted hairline crosses the black. Its raster ends at the right
  #   edge of PCL5's printable area, as the printer's does: a user size keeps 5 mm round it in
  #   PCL5, its printable area 236 reference pixels less than the paper (to dot 3905 at 600
  #   dpi); a reference drawn for the printer's stored language, as pagecheck alone draws it,
  #   keeps PCL XL's 4.2 mm and 200 less (to dot 3922), and against it the page differed in
  #   0.09 %, its worst square 17.2 % along those 17 dots at that edge: not a print fault;
  # - RX2065 45 (PCL XL 2.0 %, 60 % of its JPEG): a reader's limit, not a print fault. The
  #   picture is 239 x 10 pixels of one-pixel cells alternating dark and light (greys near 70
  #   and 243), drawn 473 dots wide: at the reader's 150 dpi each reader keeps every other
  #   column of it, the PCL reader the dark ones where the reference keeps the light ones, over
  #   the picture's left 47 and right 24 of 118 pixels. The grey rows sent are the picture's
  #   own, and drawn at 600 dpi the page differed from the reference by 0.03 %, the picture by
  #   one level of grey: the reference was then greyed with PIL's luma, not with the printer's
  #   (5 R + 9 G + 2 B) >> 4 that it is drawn with now.
  foreach(case "pclxl|43 60 39 225 227|" "pcl5c,pcl5e|16 205 229 215 218|g218:pcl5c,g218:pcl5e"
               "pcl5c|1 209 225|g225:pcl5c" "pdf|8 12 200 211 217|")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 faulty)
    list(GET case 1 some)
    list(GET case 2 fault)
    string(REPLACE "," "_" what "${faulty}")
    if(fault)
      set(fault --known ${fault})
    endif()
    qv_docgen_test(qw7655c.generated.seeds.${what} "QW 7655C MFP" ${faulty} "${some}" "--a3" ${fault})
  endforeach()
  foreach(case "23|pcl5e|" "45|pclxl|pclxl")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 seed)
    list(GET case 1 faulty)
    list(GET case 2 fault)
    if(fault)
      set(fault --known ${fault})
    endif()
    qv_docgen_test(rx2065.generated.seed${seed} RX2065 ${faulty} "${seed}" "" --grey ${fault})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_pagecheck_tests)
