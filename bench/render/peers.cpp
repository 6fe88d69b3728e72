/*
 * Runs libjpeg and libtiff over pixels held in memory and reports how many bytes each produces.
 * The JPEG side writes into the caller's buffer, while the TIFF side discards the data and tracks
 * just the file position and size. Each call sets up and tears down its own library object, so
 * that cost is part of what a caller times. The two functions share no state.
 */
#include "peers.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>

namespace peers {

namespace {
// mgr has to stay the first member: libjpeg keeps a pointer to it, and init_destination casts that
// pointer back to the whole struct.
struct MemoryDestination {
  jpeg_destination_mgr mgr;
  uint8_t* out;
  size_t capacity;
};
// size is the furthest position written, so seeking back to patch a header does not count bytes
// twice.
struct NullTiff {
  uint64_t size = 0, pos = 0;
};
}  // namespace

size_t LibjpegEncode(const uint8_t* rgb, int width, int height, const JpegTables& t, uint8_t* out,
                     size_t capacity) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  MemoryDestination dest{};
  dest.out = out;
  dest.capacity = capacity;
  dest.mgr.init_destination = [](j_compress_ptr ci) {
    auto* d = reinterpret_cast<MemoryDestination*>(ci->dest);
    d->mgr.next_output_byte = d->out;
    d->mgr.free_in_buffer = d->capacity;
  };
  // The buffer is never drained, so capacity must hold the whole stream.
  dest.mgr.empty_output_buffer = [](j_compress_ptr) -> boolean { return FALSE; };
  dest.mgr.term_destination = [](j_compress_ptr) {};
  c.dest = &dest.mgr;
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  // This comes after jpeg_set_defaults, which installs tables of its own. A scale of 100 keeps the
  // values as given, and TRUE limits them to the 1 to 255 of baseline JPEG.
  jpeg_add_quant_table(&c, 0, t.quant[0], 100, TRUE);
  jpeg_add_quant_table(&c, 1, t.quant[1], 100, TRUE);
  for (int id = 0; id < 2; ++id) {
    JHUFF_TBL** slots[2] = {&c.dc_huff_tbl_ptrs[id], &c.ac_huff_tbl_ptrs[id]};
    for (int cls = 0; cls < 2; ++cls) {
      // A slot may already hold a table from the defaults, so one is allocated just where the
      // pointer is null.
      if (!*slots[cls]) *slots[cls] = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(&c));
      std::memcpy((*slots[cls])->bits, t.bits[cls][id], 17);
      std::memcpy((*slots[cls])->huffval, t.values[cls][id], 256);
      (*slots[cls])->sent_table = FALSE;
    }
  }
  // The defaults would subsample the chroma; factors of 1 give 4:4:4. Component 0 uses table 0,
  // the other two share table 1.
  for (int i = 0; i < 3; ++i) {
    c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    c.comp_info[i].quant_tbl_no = c.comp_info[i].dc_tbl_no = c.comp_info[i].ac_tbl_no = i ? 1 : 0;
  }
  c.dct_method = JDCT_ISLOW;
  c.optimize_coding = FALSE;
  c.write_JFIF_header = FALSE;
  c.write_Adobe_marker = TRUE;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(c.next_scanline) * width * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  // free_in_buffer has counted down from capacity, so the difference is the stream length.
  const size_t n = capacity - dest.mgr.free_in_buffer;
  jpeg_destroy_compress(&c);
  return n;
}

uint64_t LibtiffPackBitsPage(const uint8_t* rows, int width, int height) {
  TIFFSetWarningHandler(nullptr);
  NullTiff sink;
  TIFF* t = TIFFClientOpen(
      "page", "w", &sink, [](thandle_t, tdata_t, tsize_t) -> tsize_t { return 0; },
      [](thandle_t h, tdata_t, tsize_t n) -> tsize_t {
        auto* s = static_cast<NullTiff*>(h);
        s->pos += static_cast<uint64_t>(n);
        s->size = std::max(s->size, s->pos);
        return n;
      },
      [](thandle_t h, toff_t off, int whence) -> toff_t {
        auto* s = static_cast<NullTiff*>(h);
        // With pos 8 and size 100, an offset of 4 gives 4 from the start, 12 from the current
        // position and 104 from the end.
        s->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? s->pos + off : s->size + off;
        return s->pos;
      },
      [](thandle_t) { return 0; }, [](thandle_t h) -> toff_t { return static_cast<NullTiff*>(h)->size; },
      [](thandle_t, tdata_t*, toff_t*) { return 0; }, [](thandle_t, tdata_t, toff_t) {});
  if (!t) return 0;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
  // One strip as tall as the image lets a single write call take all the rows.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
  // Rows are padded to whole bytes: a width of 4960 takes 620 bytes, a width of 10 takes 2.
  const size_t bytes = static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height);
  TIFFWriteEncodedStrip(t, 0, const_cast<uint8_t*>(rows), static_cast<tmsize_t>(bytes));
  // Closing writes the directory, so the size is complete only after this call.
  TIFFClose(t);
  return sink.size;
}

}  // namespace peers
