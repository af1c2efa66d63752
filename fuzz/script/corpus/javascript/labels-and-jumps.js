outer: for (var i = 0; i < 3; i++) {
  inner: for (;;) {
    try { if (i) continue
outer; break inner; } finally { x = i; }
  }
}
