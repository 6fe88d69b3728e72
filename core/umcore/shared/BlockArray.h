// CBlockArray: a growable array of owned memory blocks. Each entry holds one block, created
// either as a single element (element count 0) or as an array of two or more elements, and is
// deleted the same way. The entry array grows geometrically so that appending one entry at a
// time stays amortised constant; the growth step is the rounding unit of the capacity.
#pragma once

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/types.h"

template <typename T>
class CBlockArray {
 public:
  struct Entry {
    T* pBlock;
    LONG nElements;  // 0: one element created singly; 2 or more: an array
  };

  CBlockArray() { Init(); }
  ~CBlockArray() { FreeIfOwner(); }
  CBlockArray(const CBlockArray&) = delete;
  CBlockArray& operator=(const CBlockArray&) = delete;

  void Init() {
    m_entries.reset();
    m_count = 0;
    m_capacity = 0;
    m_step = 4;
    m_flags = 1;
  }

  LONG GetCount() const { return m_count; }
  LONG GetCapacity() const { return m_capacity; }
  // Index must be below the count.
  T* GetAt(LONG index) const { return m_entries[index].pBlock; }
  LONG GetElementCount(LONG index) const { return m_entries[index].nElements; }
  void SetOwner(bool owner) { m_flags = owner ? (m_flags | 1u) : (m_flags & ~1u); }

  // Takes over a block made elsewhere. Returns the new count, or 0 when nothing was inserted.
  LONG InsertBlock(T* block, LONG elements, LONG pos) {
    if (elements <= 0) return 0;
    if (pos < 0 || pos > m_count) pos = m_count;
    if (!MakeRoom(pos, 1)) return 0;
    m_entries[pos] = Entry{block, elements == 1 ? 0 : elements};
    return ++m_count;
  }

  // Makes room for n entries at pos and optionally creates their blocks (zero-filled when
  // asked; plain-data instances only). Returns the first new block, or null.
  T* InsertBlocks(LONG n, LONG elements, LONG pos, bool allocate, bool zeroFill) {
    if (n < 0) n = 1;
    if (n == 0) return nullptr;
    if (pos < 0 || pos > m_count) pos = m_count;
    std::unique_ptr<Entry[]> made(new (std::nothrow) Entry[n]());
    if (!made) return nullptr;
    if (allocate) {
      for (LONG i = 0; i < n; ++i) {
        Entry& e = made[i];
        if (elements < 2) {
          e = Entry{new (std::nothrow) T(), 0};
        } else {
          e = Entry{new (std::nothrow) T[static_cast<size_t>(elements)](), elements};
        }
        if (!e.pBlock) {
          for (LONG k = 0; k < i; ++k) Delete(made[k]);
          return nullptr;
        }
        if (zeroFill) {
          if constexpr (std::is_trivially_copyable_v<T>) {
            std::memset(static_cast<void*>(e.pBlock), 0,
                        sizeof(T) * static_cast<size_t>(elements < 2 ? 1 : elements));
          }
        }
      }
    }
    if (!MakeRoom(pos, n)) {
      for (LONG k = 0; k < n; ++k) Delete(made[k]);
      return nullptr;
    }
    for (LONG i = 0; i < n; ++i) m_entries[pos + i] = made[i];
    m_count += n;
    return m_entries[pos].pBlock;
  }

  // Removes n entries at pos and deletes their blocks; pos below 0 means the last n entries.
  // Returns the new count, 0 when the array was emptied, -1 for a position beyond the count.
  LONG RemoveAt(LONG pos, LONG n) { return Remove(pos, n, true); }
  // The same without deleting the blocks.
  LONG RemoveEntries(LONG pos, LONG n) { return Remove(pos, n, false); }

  bool MoveEntry(LONG to, LONG from) {
    if (to == from || to < 0 || from < 0 || to >= m_count || from >= m_count) return false;
    Entry kept = m_entries[from];
    if (from < to) {
      std::memmove(&m_entries[from], &m_entries[from + 1], sizeof(Entry) * static_cast<size_t>(to - from));
    } else {
      std::memmove(&m_entries[to + 1], &m_entries[to], sizeof(Entry) * static_cast<size_t>(from - to));
    }
    m_entries[to] = kept;
    return true;
  }

  void Free() {
    for (LONG i = 0; i < m_count; ++i) Delete(m_entries[i]);
    FreeEntries();
  }
  void FreeObjects() { Free(); }
  void FreeEntries() {
    m_entries.reset();
    m_count = 0;
    m_capacity = 0;
  }
  void FreeIfOwner() {
    if (m_flags & 1u) {
      Free();
    } else {
      FreeEntries();
    }
  }
  void FreeObjectsIfOwner() { FreeIfOwner(); }

 private:
  static void Delete(Entry& e) {
    if (!e.pBlock) return;
    if (e.nElements == 0) {
      delete e.pBlock;
    } else {
      delete[] e.pBlock;
    }
    e = Entry{nullptr, 0};
  }

  LONG RoundUp(LONG n) const { return n + (m_step - n % m_step) % m_step; }

  // Opens a gap of n entries at pos; the entry array at least doubles when it has to grow.
  bool MakeRoom(LONG pos, LONG n) {
    if (n > 0x3FFFFFFF - m_count) return false;
    const LONG needed = m_count + n;
    if (!m_entries || m_capacity < needed) {
      LONG capacity = RoundUp(needed);
      if (m_capacity <= 0x1FFFFFFF && capacity < m_capacity * 2) capacity = RoundUp(m_capacity * 2);
      std::unique_ptr<Entry[]> grown(new (std::nothrow) Entry[static_cast<size_t>(capacity)]());
      if (!grown) return false;
      if (m_count > 0) {
        std::memcpy(&grown[0], &m_entries[0], sizeof(Entry) * static_cast<size_t>(pos));
        std::memcpy(&grown[pos + n], &m_entries[pos], sizeof(Entry) * static_cast<size_t>(m_count - pos));
      }
      m_entries = std::move(grown);
      m_capacity = capacity;
    } else if (pos < m_count) {
      std::memmove(&m_entries[pos + n], &m_entries[pos], sizeof(Entry) * static_cast<size_t>(m_count - pos));
    }
    return true;
  }

  LONG Remove(LONG pos, LONG n, bool deleteBlocks) {
    if (pos > m_count) return -1;
    if (n < 0) n = 0;
    if (pos < 0) pos = m_count - n;
    if (pos >= 0 && n > m_count - pos) n = m_count - pos;
    if (pos < 0 || (pos == 0 && n == m_count && m_count > 0)) {
      if (deleteBlocks) {
        Free();
      } else {
        FreeEntries();
      }
      return 0;
    }
    if (n == 0) return m_count;
    if (deleteBlocks) {
      for (LONG i = pos; i < pos + n; ++i) Delete(m_entries[i]);
    }
    const LONG remaining = m_count - n;
    // Shrinks only well below the capacity, so that alternating inserts and removals at a
    // boundary do not reallocate every time.
    if (m_capacity > m_step && remaining < m_capacity / 4) {
      const LONG capacity = RoundUp(remaining * 2 > m_step ? remaining * 2 : m_step);
      std::unique_ptr<Entry[]> shrunk(new (std::nothrow) Entry[static_cast<size_t>(capacity)]());
      if (!shrunk) return -1;
      std::memcpy(&shrunk[0], &m_entries[0], sizeof(Entry) * static_cast<size_t>(pos));
      std::memcpy(&shrunk[pos], &m_entries[pos + n], sizeof(Entry) * static_cast<size_t>(m_count - pos - n));
      m_entries = std::move(shrunk);
      m_capacity = capacity;
    } else {
      std::memmove(&m_entries[pos], &m_entries[pos + n], sizeof(Entry) * static_cast<size_t>(m_count - pos - n));
      std::memset(static_cast<void*>(&m_entries[remaining]), 0, sizeof(Entry) * static_cast<size_t>(n));
    }
    m_count = remaining;
    return m_count;
  }

  std::unique_ptr<Entry[]> m_entries;
  LONG m_count = 0;
  LONG m_capacity = 0;
  LONG m_step = 4;
  DWORD m_flags = 1;
};
