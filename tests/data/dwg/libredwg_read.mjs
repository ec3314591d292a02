// Reads a DWG file with libredwg-web (installed by scripts/deps into the build tree; a test-time
// reader only) and prints one fact a line: the error code, the release, every table record,
// the number of model-space entities, the layouts, the entities by kind, the polyface and polygon
// meshes among all objects, each line with its layer and end points, and each text with its
// layer, then with its placement.
import { readFileSync } from 'node:fs';
import path from 'node:path';

const [, , modules, file] = process.argv;
const pkg = path.join(modules, '@mlightcad/libredwg-web');
const createModule = (await import(path.join(pkg, 'wasm/libredwg-web.js'))).default;
const { LibreDwg, Dwg_File_Type, Dwg_Object_Type } = await import(path.join(pkg, 'dist/libredwg-web.js'));

const bytes = readFileSync(file);
const raw = await createModule();
raw.FS.writeFile('in.dwg', new Uint8Array(bytes));
console.log('error ' + raw.dwg_read_file('in.dwg').error);
const libredwg = LibreDwg.createByWasmInstance(raw);
const data = libredwg.dwg_read_data(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length),
                                    Dwg_File_Type.DWG);
console.log('version ' + libredwg.dwg_get_version_type(data).type);
const db = libredwg.convert(data);
for (const [table, content] of Object.entries(db.tables))
  for (const entry of content.entries) console.log('table ' + table + ' ' + entry.name);
console.log('entities ' + db.entities.length);
for (const layout of db.objects.LAYOUT) console.log('layout ' + layout.layoutName);
const kinds = new Map();
for (const entity of db.entities) kinds.set(entity.type, (kinds.get(entity.type) ?? 0) + 1);
for (const [kind, count] of [...kinds].sort()) console.log('kind ' + kind + ' ' + count);
// The meshes its converter leaves out, counted among all the file's objects.
const meshes = new Map();
for (let i = 0; i < libredwg.dwg_get_num_objects(data); ++i) {
  const type = Dwg_Object_Type[libredwg.dwg_object_get_fixedtype(libredwg.dwg_get_object(data, i))];
  if (type === 'DWG_TYPE_POLYLINE_PFACE' || type === 'DWG_TYPE_POLYLINE_MESH')
    meshes.set(type, (meshes.get(type) ?? 0) + 1);
}
for (const [type, count] of [...meshes].sort()) console.log('object ' + type + ' ' + count);
for (const entity of db.entities)
  if (entity.type === 'LINE')
    console.log(['line', entity.layer, entity.startPoint.x, entity.startPoint.y, entity.endPoint.x,
                 entity.endPoint.y].join('\t'));
for (const entity of db.entities)
  if (entity.type === 'TEXT') console.log(['text', entity.layer, entity.text].join('\t'));
// Each text's placement: its insertion and alignment points, height, rotation (radians) and
// horizontal alignment.
for (const entity of db.entities)
  if (entity.type === 'TEXT')
    console.log(['textplace', entity.text, entity.startPoint.x, entity.startPoint.y, entity.endPoint.x,
                 entity.endPoint.y, entity.textHeight, entity.rotation, entity.halign].join('\t'));
libredwg.dwg_free(data);
