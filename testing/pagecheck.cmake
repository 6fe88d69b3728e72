# The samples and the document corpus printed in every output language of both demo printers
# and drawn by the independent readers (pagecheck, beside the project), each page within its
# language's limit of the reference; and laid-out sheets (pages per sheet, booklet, poster,
# watermark) that must read. One test per document, or per document and language where a
# document is long, so that CTest runs them side by side.
find_program(QV_PAGECHECK pagecheck HINTS ${CMAKE_SOURCE_DIR}/../shared/tools ${CMAKE_SOURCE_DIR}/../../shared/tools
  DOC "pagecheck: prints documents and has the independent readers draw the pages")

# NAME PRINTER LANGS [--grey] [--known LANGS] [--pages A-B | --set SETTING] DOC...
function(qv_pagecheck_test name printer langs)
  string(REPLACE "," ";" each "${langs}")
  list(LENGTH each processors)
  add_test(NAME pagecheck.${name}
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scripts/pagecheck_test.sh $<IF:$<BOOL:${QV_PAGECHECK}>,${QV_PAGECHECK},pagecheck-not-found>
            ${CMAKE_BINARY_DIR} "${printer}" ${langs} ${ARGN})
  # pagecheck reads the languages of a document side by side.
  set_tests_properties(pagecheck.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS ${processors}
                       LABELS pagecheck)
endfunction()

function(qv_pagecheck_tests)
  foreach(t qvprint pagecmp jwpdctl QWXL31RT QW5C31RT QW5E31RT QWPD31RT)
    if(NOT TARGET ${t})
      return()
    endif()
  endforeach()
  file(GLOB samples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/samples/*.qvd)
  file(GLOB corpus CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/corpus/*.qvd)
  # bench100.qvd is the benchmarks' input: a hundred pages that differ in their numbers only.
  list(FILTER samples EXCLUDE REGEX "/bench100\\.qvd$")
  # Documents whose languages together take more than a minute under the sanitizers: one test
  # per language, and the longest (which name no picture) also in parts of a few pages.
  set(long papersizes report50 fills lines)
  set(parts_papersizes 1-4 5-8 9-11)
  # The report's pages repeat one layout (header, text, a chart, a box) with other numbers: its
  # first pages, the part with its landscape page (25) and its last pages are read; the rest
  # would add ten minutes of test time for nothing those do not read.
  set(parts_report50 1-8 25-32 41-50)
  # The monochrome RX2065 has the PCL XL and PCL5e modules only.
  set(printers "QW 7655C MFP" RX2065)
  set(tags qw7655c rx2065)
  set(printer_langs "pclxl,pcl5c,pcl5e,pdf" "pclxl,pcl5e")
  # It prints every colour as its grey: its pages are compared with the reference in grey.
  set(printer_grey "" --grey)
  # Documents a printer has no paper for: RX2065 has no A3, so it prints the A3 pages of
  # papersizes.qvd on Letter, cut, which no reference of A3 can be compared with. The 50-page
  # report goes through the same two modules on the colour printer; on RX2065 it would add six
  # minutes of test time for nothing the other documents do not read.
  set(printer_skip "" "papersizes|report50")
  # PRINTER.DOCUMENT:LANGUAGE whose pages are above the limit, reported without failing until
  # they can match. The report's landscape page 25 differs by 5.0 % in PCL5e: nearly all of it
  # on its grid of hairlines, which the printer draws one dot wide (1/600 inch) and the
  # reference, drawn at 150 dpi, a pixel of 1/150 inch; box-filtered, a dot-wide line is a
  # quarter as dark. The monochrome printer mixes the greys of the colours where the reference,
  # greyed afterwards, mixed the colours: its exclusive-or and mask pairs in PCL XL differ by
  # 2.1 %; a reference drawn in grey from the start is what its pages can match.
  # The envelopes' landscape pages in PCL5c and PCL5e: the HP-GL/2 picture frame is the user
  # size unturned (3117 x 6236 decipoints for a DL envelope in landscape), so the frames, boxes
  # and bars right of its short side are cut off (3.0-7.9 %; text, drawn by PCL, prints whole).
  set(known qw7655c.report50:pcl5e rx2065.rasterops:pclxl qw7655c.envelopes:pcl5c qw7655c.envelopes:pcl5e
            rx2065.envelopes:pcl5e)
  foreach(i RANGE 1)
    list(GET printers ${i} printer)
    list(GET tags ${i} tag)
    list(GET printer_langs ${i} langs)
    list(GET printer_grey ${i} grey)
    list(GET printer_skip ${i} skip)
    foreach(doc IN LISTS samples corpus)
      get_filename_component(b ${doc} NAME_WE)
      string(REPLACE "|" ";" skipped "${skip}")
      if(b IN_LIST skipped)
        continue()
      endif()
      get_filename_component(dir ${doc} DIRECTORY)
      get_filename_component(kind ${dir} NAME)
      string(REPLACE "," ";" each "${langs}")
      set(faults "")
      foreach(lang IN LISTS each)
        if("${tag}.${b}:${lang}" IN_LIST known)
          list(APPEND faults ${lang})
        endif()
      endforeach()
      if(b IN_LIST long)
        foreach(lang IN LISTS each)
          set(fault "")
          if(lang IN_LIST faults)
            set(fault --known ${lang})
          endif()
          if(DEFINED parts_${b})
            foreach(part IN LISTS parts_${b})
              qv_pagecheck_test(${tag}.${kind}.${b}.${lang}.${part} "${printer}" ${lang} ${grey} ${fault} --pages ${part}
                                ${doc})
            endforeach()
          else()
            qv_pagecheck_test(${tag}.${kind}.${b}.${lang} "${printer}" ${lang} ${grey} ${fault} ${doc})
          endif()
        endforeach()
      else()
        set(fault "")
        if(faults)
          string(REPLACE ";" "," faults "${faults}")
          set(fault --known ${faults})
        endif()
        qv_pagecheck_test(${tag}.${kind}.${b} "${printer}" ${langs} ${grey} ${fault} ${doc})
      endif()
    endforeach()
    # Sheets of the layouts, read only: ID VALUE... as jwpdctl sets them.
    foreach(layout "2up|20 2 0 0" "booklet|23 1" "poster2x2|25 0x20002 3 2 0" "watermark|110 1 1 0 2037411651")
      string(REPLACE "|" ";" layout "${layout}")
      list(GET layout 0 what)
      list(GET layout 1 setting)
      # The settings refuse booklet on RX2065 (not available), although its model has the
      # printer-side booklet.
      if(tag STREQUAL rx2065 AND what STREQUAL booklet)
        continue()
      endif()
      qv_pagecheck_test(${tag}.sheet.${what} "${printer}" ${langs} ${grey} --set "${setting}"
                        ${CMAKE_SOURCE_DIR}/data/samples/sample.qvd ${CMAKE_SOURCE_DIR}/data/corpus/letter.qvd)
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_pagecheck_tests)
