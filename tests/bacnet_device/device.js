'use strict';
// A BACnet/IP test device on 127.0.0.1, served by the node-bacnet stack.
//
//   node device.js --port P --instance N (--objects FILE.json | --generate COUNT)
//                  [--variant normal|no-rpm|no-segmentation|silent|segmented|
//                             segmented-lossy|array-error-services|
//                             array-error-resources|array-reject|array-abort]
//                  [--address A]
//
// --address makes it listen on another loopback address than 127.0.0.1, so that
// several devices can share one port. An object of the list may carry property
// values of its own: "values": {"85": {"type": 4, "value": 21.5}} (property
// identifier to application tag and value); generated objects have a
// Present_Value (REAL for analog, ENUMERATED for binary, UNSIGNED for
// multi-state objects). An object without "commandable" has no Priority_Array.
//
// It answers Who-Is with I-Am and ReadProperty (and ReadPropertyMultiple unless
// the variant is no-rpm) about a Device object and its object list. An answer
// larger than the request allows gets an Abort "segmentation not supported", as
// a device without segmentation does, except in the segmented variants: there
// it goes in segments when the request accepts them, one segment per
// SegmentACK (segmented-lossy drops the second segment of its first segmented
// answer once, as a lost datagram). Variant no-segmentation also refuses the
// whole object-list, so that it must be read element by element, and the
// array-* variants refuse it with an Error of class services or resources, a
// Reject or an Abort of another reason; variant silent never answers. It prints
// "ready" once it listens and stops when its standard input closes.
//
// An object of the objects file may give its name or description as the raw
// content of a character string, character set octet first, in hexadecimal
// ("nameBytes", "descriptionBytes"), for character sets the stack cannot write;
// an object with "missing": true is named in the object-list, but the device
// answers unknown-object for it, as a device whose list is out of date does;
// "errors": {"PROPERTY": [CLASS, CODE]} makes a property answer with that Error.

const Bacnet = require('node-bacnet');
const asn1 = require('node-bacnet/lib/asn1');
const readProperty = require('node-bacnet/lib/services/read-property');
const fs = require('fs');

const E = Bacnet.enum;
const args = {};
for (let i = 2; i < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const port = Number(args.port);
const instance = Number(args.instance || 1234);
const variant = args.variant || 'normal';
const address = args.address || '127.0.0.1';
if (!(port > 0 && port < 65536)) {
  console.error('device.js: --port 1..65535 is required');
  process.exit(2);
}

// Objects: [{type, instance, name, description?, commandable?}]
let objects;
if (args.objects) {
  objects = JSON.parse(fs.readFileSync(args.objects, 'utf8'));
} else {
  const count = Number(args.generate || 0);
  const types = [0, 1, 2, 3, 4, 5, 13, 14, 19];
  objects = [];
  for (let i = 0; i < count; i++) {
    const type = types[i % types.length];
    const presentValue = type <= 2 ? {type: E.ApplicationTag.REAL, value: i + 0.5}
      : type <= 5 ? {type: E.ApplicationTag.ENUMERATED, value: i % 2}
        : {type: E.ApplicationTag.UNSIGNED_INTEGER, value: 1 + i % 3};
    objects.push({
      type, instance: i + 1, name: `Point_${i + 1}`, description: `Generated point ${i + 1}`,
      commandable: type === 1 || type === 4 || type === 14,
      values: {[E.PropertyIdentifier.PRESENT_VALUE]: presentValue}
    });
  }
}
const deviceId = {type: E.ObjectType.DEVICE, instance};
const byKey = new Map(objects.filter((o) => !o.missing).map((o) => [`${o.type}:${o.instance}`, o]));
const objectList = [deviceId, ...objects.map((o) => ({type: o.type, instance: o.instance}))];
const ObjectId = E.ApplicationTag.OBJECTIDENTIFIER;
const CharString = E.ApplicationTag.CHARACTER_STRING;
const Unsigned = E.ApplicationTag.UNSIGNED_INTEGER;
const NullTag = E.ApplicationTag.NULL;
const ALL = E.ASN1_ARRAY_ALL;
const apduSizes = [50, 128, 206, 480, 1024, 1476];

function error(errorClass, errorCode) {
  return {error: {errorClass, errorCode}};
}

/// A character string value: the text, or raw content given in hexadecimal.
function text(value, hex) {
  if (hex !== undefined) return [{type: CharString, raw: Buffer.from(hex.replace(/\s+/g, ''), 'hex')}];
  return [{type: CharString, value}];
}

/// The values of one property, or {error}.
function propertyValues(objectId, property) {
  const id = property.id;
  const index = property.index;
  if (objectId.type === deviceId.type && objectId.instance === deviceId.instance) {
    if (id === E.PropertyIdentifier.OBJECT_LIST) {
      const list = objectList;
      if (index === ALL) return list.map((v) => ({type: ObjectId, value: v}));
      if (index === 0) return [{type: Unsigned, value: list.length}];
      if (index > list.length) return error(E.ErrorClass.PROPERTY, E.ErrorCode.INVALID_ARRAY_INDEX);
      return [{type: ObjectId, value: list[index - 1]}];
    }
    if (index !== ALL) return error(E.ErrorClass.PROPERTY, E.ErrorCode.PROPERTY_IS_NOT_AN_ARRAY);
    if (id === E.PropertyIdentifier.OBJECT_NAME) return [{type: CharString, value: `Test device ${instance}`}];
    if (id === E.PropertyIdentifier.OBJECT_IDENTIFIER) return [{type: ObjectId, value: deviceId}];
    return error(E.ErrorClass.PROPERTY, E.ErrorCode.UNKNOWN_PROPERTY);
  }
  const o = byKey.get(`${objectId.type}:${objectId.instance}`);
  if (!o) return error(E.ErrorClass.OBJECT, E.ErrorCode.UNKNOWN_OBJECT);
  if (o.errors && o.errors[id]) return error(o.errors[id][0], o.errors[id][1]);
  if (id === E.PropertyIdentifier.PRIORITY_ARRAY && o.commandable) {
    if (index === ALL) return Array.from({length: 16}, () => ({type: NullTag, value: null}));
    if (index === 0) return [{type: Unsigned, value: 16}];
    if (index > 16) return error(E.ErrorClass.PROPERTY, E.ErrorCode.INVALID_ARRAY_INDEX);
    return [{type: NullTag, value: null}];
  }
  if (index !== ALL) return error(E.ErrorClass.PROPERTY, E.ErrorCode.PROPERTY_IS_NOT_AN_ARRAY);
  if (id === E.PropertyIdentifier.OBJECT_NAME) return text(o.name, o.nameBytes);
  if (id === E.PropertyIdentifier.DESCRIPTION &&
      (o.description !== undefined || o.descriptionBytes !== undefined)) {
    return text(o.description, o.descriptionBytes);
  }
  if (id === E.PropertyIdentifier.OBJECT_IDENTIFIER) return [{type: ObjectId, value: objectId}];
  if (o.values && o.values[id] !== undefined) return [o.values[id]];
  return error(E.ErrorClass.PROPERTY, E.ErrorCode.UNKNOWN_PROPERTY);
}

// Room for the largest answer measured: 2,001 identifiers of 5 octets and more.
const measureBuffer = Buffer.alloc(1 << 16);

/// Octets the encoded service data take (measured by encoding it).
function encodedSize(encode) {
  const buffer = {buffer: measureBuffer, offset: 0};
  encode(buffer);
  return buffer.offset;
}

/// Sends an NPDU without routing around the APDU octets.
function sendApdu(receiver, apdu) {
  const buffer = {buffer: Buffer.alloc(apdu.length + 16), offset: 4};
  buffer.buffer[buffer.offset++] = 0x01;
  buffer.buffer[buffer.offset++] = 0x00;
  buffer.offset += Buffer.from(apdu).copy(buffer.buffer, buffer.offset);
  client.sendBvlc(receiver, buffer);
}

function abort(receiver, invokeId, reason) {
  // node-bacnet has no call for an Abort; the PDU is three octets.
  sendApdu(receiver, [0x71, invokeId, reason]); // Abort from the server
}

function abortSegmentation(receiver, invokeId) {
  abort(receiver, invokeId, 4);
}

function reject(receiver, invokeId, reason) {
  sendApdu(receiver, [0x60, invokeId, reason]);
}

function fits(request, serviceBytes) {
  // Complex-ACK header (3 octets) plus the service data.
  return 3 + serviceBytes <= apduSizes[Math.min(request.maxApdu, 5)];
}

// ---- Answers encoded here: raw character strings and segmented answers ----------

function tag(out, number, context, length) {
  const first = (number << 4) | (context ? 0x08 : 0);
  if (length <= 4) {
    out.push(first | length);
  } else if (length < 254) {
    out.push(first | 5, length);
  } else {
    out.push(first | 5, 254, (length >> 8) & 0xFF, length & 0xFF);
  }
}
function unsignedOctets(v) {
  const o = [];
  do { o.unshift(v & 0xFF); v = Math.floor(v / 256); } while (v > 0);
  return o;
}
function contextUnsigned(out, number, v) {
  const o = unsignedOctets(v);
  tag(out, number, true, o.length);
  out.push(...o);
}
function objectOctets(id) {
  const v = (id.type * 0x400000 + id.instance) >>> 0;
  return [(v >>> 24) & 0xFF, (v >>> 16) & 0xFF, (v >>> 8) & 0xFF, v & 0xFF];
}
function appValue(out, v) {
  if (v.type === ObjectId) {
    tag(out, 12, false, 4);
    out.push(...objectOctets(v.value));
  } else if (v.type === CharString) {
    const content = v.raw || Buffer.concat([Buffer.from([0]), Buffer.from(v.value, 'utf8')]);
    tag(out, 7, false, content.length);
    out.push(...content);
  } else if (v.type === Unsigned) {
    const o = unsignedOctets(v.value);
    tag(out, 2, false, o.length);
    out.push(...o);
  } else if (v.type === NullTag) {
    out.push(0x00);
  } else if (v.type === E.ApplicationTag.ENUMERATED) {
    const o = unsignedOctets(v.value);
    tag(out, 9, false, o.length);
    out.push(...o);
  } else if (v.type === E.ApplicationTag.REAL) {
    const b = Buffer.alloc(4);
    b.writeFloatBE(v.value);
    tag(out, 4, false, 4);
    out.push(...b);
  } else {
    throw new Error('device.js cannot encode value type ' + v.type);
  }
}
function readPropertyAck(objectId, property, values) {
  const out = [];
  tag(out, 0, true, 4);
  out.push(...objectOctets(objectId));
  contextUnsigned(out, 1, property.id);
  if (property.index !== ALL) contextUnsigned(out, 2, property.index);
  out.push(0x3E);
  for (const v of values) appValue(out, v);
  out.push(0x3F);
  return out;
}
function readPropertyMultipleAck(results) {
  const out = [];
  for (const r of results) {
    tag(out, 0, true, 4);
    out.push(...objectOctets(r.objectId));
    out.push(0x1E);
    for (const p of r.values) {
      contextUnsigned(out, 2, p.property.id);
      if (p.property.index !== ALL) contextUnsigned(out, 3, p.property.index);
      if (p.error) {
        out.push(0x5E);
        out.push(0x91, p.error.errorClass, 0x91, p.error.errorCode);
        out.push(0x5F);
      } else {
        out.push(0x4E);
        for (const v of p.values) appValue(out, v);
        out.push(0x4F);
      }
    }
    out.push(0x1F);
  }
  return out;
}

const segmentedVariant = variant === 'segmented' || variant === 'segmented-lossy';
let dropOneSegment = variant === 'segmented-lossy';
const transfers = new Map(); // "sender/invokeId" -> the segments still to send

function sendSegment(t) {
  const seq = t.next;
  const more = seq < t.segments.length - 1;
  const apdu = [0x38 | (more ? 0x04 : 0), t.invokeId, seq & 0xFF, 1, t.service, ...t.segments[seq]];
  if (dropOneSegment && seq === 1) {
    dropOneSegment = false; // lost on the way: the client must give up and ask again
    return;
  }
  sendApdu(t.receiver, apdu);
}

/// A Complex-ACK with the service data: in one piece when it fits, in segments
/// when this device segments and the request accepts them, else an Abort.
function complexAck(data, service, serviceData) {
  const receiver = data.header.sender;
  const maxApdu = apduSizes[Math.min(data.maxApdu, 5)];
  if (3 + serviceData.length <= maxApdu) {
    return sendApdu(receiver, [0x30, data.invokeId, service, ...serviceData]);
  }
  const accepted = (data.type & 0x02) !== 0;
  if (!segmentedVariant || !accepted) return abortSegmentation(receiver, data.invokeId);
  const room = maxApdu - 5;
  const segments = [];
  for (let at = 0; at < serviceData.length; at += room) segments.push(serviceData.slice(at, at + room));
  const t = {receiver, invokeId: data.invokeId, service, segments, next: 0};
  transfers.set(`${receiver.address}/${data.invokeId}`, t);
  sendSegment(t);
}

function onSegmentAck(buffer, offset, header) {
  const negative = (buffer[offset] & 0x02) !== 0;
  const invokeId = buffer[offset + 1];
  const seq = buffer[offset + 2];
  const key = `${header.sender.address}/${invokeId}`;
  const t = transfers.get(key);
  if (!t) return;
  const acked = t.next - ((t.next - seq) & 0xFF); // the full number of the acknowledged segment
  if (negative || acked !== t.next) {
    t.next = acked + 1; // send again what follows the last segment received in order
  } else {
    t.next += 1;
  }
  if (t.next >= t.segments.length) {
    transfers.delete(key);
    return;
  }
  sendSegment(t);
}

/// Sends the answer to a ReadProperty or ReadPropertyMultiple request.
function answer(data, service, serviceData) {
  complexAck(data, service, serviceData);
}

/// True when the values hold a character string given as raw octets.
function hasRaw(values) {
  return Array.isArray(values) && values.some((v) => v.raw);
}

const client = new Bacnet({port, interface: address, apduTimeout: 1000});
if (segmentedVariant) {
  // The stack handles no SegmentACK for an answer it did not segment itself:
  // they, and the client's Abort of an answer it gave up, are taken here.
  const handlePdu = client._handlePdu.bind(client);
  client._handlePdu = (buffer, offset, length, header) => {
    const type = buffer[offset] & 0xF0;
    if (type === 0x40) return onSegmentAck(buffer, offset, header);
    if (type === 0x70) return transfers.delete(`${header.sender.address}/${buffer[offset + 1]}`);
    return handlePdu(buffer, offset, length, header);
  };
}
const arrayRefusals = {
  'array-error-services': (r, id) => client.errorResponse(r, E.ConfirmedServiceChoice.READ_PROPERTY, id,
    E.ErrorClass.SERVICES, 54),
  'array-error-resources': (r, id) => client.errorResponse(r, E.ConfirmedServiceChoice.READ_PROPERTY, id,
    E.ErrorClass.RESOURCES, 0),
  'array-reject': (r, id) => reject(r, id, 2),
  'array-abort': (r, id) => abort(r, id, 0),
};
client.on('error', (err) => {
  console.error('device.js:', err.message);
  process.exit(1);
});

if (variant === 'silent') {
  // Listeners that do nothing: without them the stack itself would answer
  // requests it has no handler for with an Error.
  for (const name of ['whoIs', 'readProperty', 'readPropertyMultiple']) client.on(name, () => {});
} else {
  client.on('whoIs', (data) => {
    const p = data.payload;
    if (p.lowLimit !== undefined && p.highLimit !== undefined &&
        (instance < p.lowLimit || instance > p.highLimit)) {
      return;
    }
    client.iAmResponse(data.header.sender, instance,
      segmentedVariant ? E.Segmentation.SEGMENTED_TRANSMIT : E.Segmentation.NO_SEGMENTATION, 999);
  });

  client.on('readProperty', (data) => {
    const {objectId, property} = data.payload;
    const receiver = data.header.sender;
    const wholeList = property.id === E.PropertyIdentifier.OBJECT_LIST && property.index === ALL;
    if (variant === 'no-segmentation' && wholeList) {
      return abortSegmentation(receiver, data.invokeId);
    }
    if (arrayRefusals[variant] && wholeList) return arrayRefusals[variant](receiver, data.invokeId);
    const values = propertyValues(objectId, property);
    if (values.error) {
      return client.errorResponse(receiver, E.ConfirmedServiceChoice.READ_PROPERTY, data.invokeId,
        values.error.errorClass, values.error.errorCode);
    }
    if (segmentedVariant || hasRaw(values)) {
      return answer(data, E.ConfirmedServiceChoice.READ_PROPERTY, readPropertyAck(objectId, property, values));
    }
    const size = encodedSize((b) => readProperty.encodeAcknowledge(b, objectId, property.id, property.index, values));
    if (!fits(data, size)) return abortSegmentation(receiver, data.invokeId);
    client.readPropertyResponse(receiver, data.invokeId, objectId, property, values);
  });

  if (variant !== 'no-rpm') {
    client.on('readPropertyMultiple', (data) => {
      const receiver = data.header.sender;
      const answers = data.payload.properties.map((spec) => ({
        objectId: spec.objectId,
        values: spec.properties.map((property) => {
          const values = propertyValues(spec.objectId, property);
          return values.error ? {property, error: values.error} : {property, values};
        })
      }));
      if (segmentedVariant || answers.some((a) => a.values.some((p) => hasRaw(p.values)))) {
        return answer(data, E.ConfirmedServiceChoice.READ_PROPERTY_MULTIPLE, readPropertyMultipleAck(answers));
      }
      const results = answers.map((a) => ({
        objectId: a.objectId,
        values: a.values.map((p) => p.error
          ? {property: p.property, value: [{value: {type: 'BacnetError', ...p.error}}]}
          : {property: p.property, value: p.values})
      }));
      const size = encodedSize((b) => results.forEach((r) => asn1.encodeReadAccessResult(b, r)));
      if (!fits(data, size)) return abortSegmentation(receiver, data.invokeId);
      client.readPropertyMultipleResponse(receiver, data.invokeId, results);
    });
  }
}

client.on('listening', () => {
  process.stdout.write('ready\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.on('close', () => process.exit(0));
process.stdin.resume();
