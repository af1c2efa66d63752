var s = '';
for (var i = 0; i < 20000; i++) s += 'x';
var p = [];
for (var j = 0; j < 1000; j++) p.push(s);
p.join('-').length;
