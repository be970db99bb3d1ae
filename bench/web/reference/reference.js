// What the page has to do while the simulation runs and nothing more, done
// plainly: at every tick of a timer at the given interval, eight 16×16 icons
// move on a canvas of the field's size (drawn at the page's scale) and a 9×9
// table gets new texts. web_bench.mjs's energy measure compares the page's
// main-thread time per tick with this page's.
const field = document.getElementById('field');
const sheet = document.getElementById('sheet');
const cells = [];
for (let r = 0; r < 9; ++r) {
  const row = sheet.insertRow();
  for (let c = 0; c < 9; ++c) cells.push(row.insertCell());
}
const icons = ['#d00', '#00d'].map((colour) => {
  const icon = document.createElement('canvas');
  icon.width = icon.height = 16;
  const g = icon.getContext('2d');
  g.fillStyle = colour;
  g.fillRect(2, 2, 12, 12);
  g.fillStyle = '#fff';
  g.fillRect(4, 7, 8, 2);
  return icon;
});
const particles = Array.from({ length: 8 }, (_, i) => ({ x: 40 + 70 * i, y: 40 + 25 * i, vx: 1 + i % 3, vy: 2 - i % 4 }));
let ticks = 0, timer = 0;

function tick() {
  ++ticks;
  const g = field.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, field.width, field.height);
  particles.forEach((p, i) => {
    p.x += p.vx; p.y += p.vy;
    if (p.x < 0 || p.x > field.width - 16) p.vx = -p.vx;
    if (p.y < 0 || p.y > field.height - 16) p.vy = -p.vy;
    g.drawImage(icons[i % 2], Math.round(p.x), Math.round(p.y));
    const row = [p.x, p.y, p.vx * 1e3, p.vy * 1e3, p.vx * 1e5, p.vy * 1e5, (i % 2 ? -1 : 1) * 1.60217733e-19, 9.1093897e-31];
    row.forEach((v, c) => { cells[(i + 1) * 9 + c + 1].textContent = v.toPrecision(9); });
  });
}

window.reference = {
  // scale: CSS px a field pixel, as the page shows the field.
  start(intervalMs, scale) {
    field.style.width = field.width * scale + 'px';
    field.style.height = field.height * scale + 'px';
    clearInterval(timer);
    timer = setInterval(tick, intervalMs);
  },
  stop() { clearInterval(timer); timer = 0; },
  ticks: () => ticks,
};
